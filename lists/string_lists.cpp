/*
 * Holds the one instantiation that the header's extern template declaration relies on.
 */
#include "lists/string_lists.hpp"

namespace Tessaro {

template class Generic_Lists<std::string, std::equal_to<std::string>, String_Lists_Unit>;

}  // namespace Tessaro
