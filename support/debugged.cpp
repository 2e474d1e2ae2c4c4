#include "support/debugged.hpp"
