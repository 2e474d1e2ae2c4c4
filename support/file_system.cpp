#include "support/file_system.hpp"
