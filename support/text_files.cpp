#include "support/text_files.hpp"
