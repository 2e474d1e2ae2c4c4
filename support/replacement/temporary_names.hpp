#pragma once

#include <string>

namespace Tessaro::Temporary_Names {

// Temporary names are tried until one is free; so many taken means the
// directory is being attacked or full of leftovers.
constexpr int Attempts = 100;

// A fresh temporary name for a file beside one whose last component is
// Last_Component: hidden where a leading dot hides, and short enough for any
// file system however long the target's name is.
std::string Beside(const std::string& last_component);

// Name in Directory, "." being the current one, joined with the platform's
// separator.
std::string Join(const std::string& directory, const std::string& name);

}  // namespace Tessaro::Temporary_Names
