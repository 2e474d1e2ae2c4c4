#include "support/ustrings.hpp"
