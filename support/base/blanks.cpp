/*
 * Trims by narrowing the view: the result points into the caller's characters.
 */
#include "support/base/blanks.hpp"

namespace Tessaro {

std::string_view Trim_Spaces(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  // Empty or all spaces: last would be npos too.
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

}  // namespace Tessaro
