#pragma once

// String_Lists holds ordered lists of strings, compared by exact equality
// (same length, same bytes, letter case matters). Declare a list as
// `String_Lists::List names;` (empty; it releases its cells when it goes out of
// scope and cannot be copied) and call the operations as static members:
// `String_Lists::Insert(names, "car.dat", String_Lists::Rear)` appends;
// `Set_Cursor_At_Front(names)`, then `Get(names, String_Lists::Cursor,
// String_Lists::Next, false)` and `Move_Cursor_To_Next(names)` until
// `Is_Cursor_At_Rear(names)` walks it; `Find_And_Set_Cursor(names, name,
// String_Lists::Front, String_Lists::Next, false, String_Lists::Cursor)`
// answers whether name is present and, if so, leaves Cursor just before it;
// `Remove(names, String_Lists::Front, String_Lists::Next, false)` removes the
// first item and `Remove(names, String_Lists::Cursor, String_Lists::Next,
// false)` the one after Cursor; `Is_Empty(names)` and `Size(names)` tell how
// many are left. Get and Remove raise String_Lists::Missing_Item_Error where
// there is no such item, Move_Cursor_To_Next raises String_Lists::Cursor_Error
// at the rear; both derive from Tessaro::Failure.

#include <functional>
#include <string>

#include "lists/generic_lists.hpp"

namespace Tessaro {

// The unit path in the full names of the string lists' failures.
struct String_Lists_Unit {
  static constexpr const char* Unit_Path = "TESSARO.STRING_LISTS";
};

using String_Lists = Generic_Lists<std::string, std::equal_to<std::string>, String_Lists_Unit>;

// Compiled once, in string_lists.cpp.
extern template class Generic_Lists<std::string, std::equal_to<std::string>, String_Lists_Unit>;

}  // namespace Tessaro
