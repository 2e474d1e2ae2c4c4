#pragma once

// Building and checking small string lists in tests. A list is written as a
// string of one-letter items ("abc" is a, b, c).

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "lists/list_internals.hpp"
#include "lists/string_lists.hpp"

namespace Tessaro::List_Checks {

using L = String_Lists;
using Inspect_Lists = Lists::Internals<L>;

// The list holds nothing and equals Empty_List field by field.
inline bool Is_Empty_List(const L::List& list) {
  return Inspect_Lists::Is_Identical(list, L::Empty_List);
}

// Every test of a fixture derived from this starts and ends with no cell kept
// on the shared free list, whatever the one before it left there.
class Without_Kept_Cells : public ::testing::Test {
protected:
  void SetUp() override { L::Set_Max_Free_List_Size(0); }
  void TearDown() override { L::Set_Max_Free_List_Size(0); }
};

// Appends one item per letter and puts Cursor and Extra_Cursor at the given
// numbers of items from the front.
inline void Fill(L::List& list, std::string_view letters, int cursor = 0, int extra = 0) {
  for (const char letter : letters) L::Insert(list, std::string(1, letter), L::Rear);
  L::Set_Cursor(list, cursor, L::Front, L::Next, false, L::Cursor);
  L::Set_Cursor(list, extra, L::Front, L::Next, false, L::Extra_Cursor);
}

inline std::string Letters(const L::List& list) {
  std::string letters;
  for (const std::string& item : Inspect_Lists::Items(list)) letters += item;
  return letters;
}

inline std::optional<std::string> Letter_At(std::string_view letters, int index) {
  if (index < 0 || index >= static_cast<int>(letters.size())) return std::nullopt;
  return std::string(1, letters[static_cast<std::size_t>(index)]);
}

// One movable position stands at index with the right items beside it.
inline ::testing::AssertionResult Stands_At(const L::List& list, L::Movable_Position which,
                                            std::string_view letters, int index) {
  const Inspect_Lists::Position_View view = Inspect_Lists::Inspect(list, which);
  const char* name = which == L::Cursor ? "Cursor" : "Extra_Cursor";
  if (view.Index != index) {
    return ::testing::AssertionFailure()
           << name << " Index " << view.Index << ", expected " << index;
  }
  if (view.Item_Before != Letter_At(letters, index - 1) ||
      view.Item_After != Letter_At(letters, index)) {
    return ::testing::AssertionFailure()
           << name << " at " << index << " has neighbours '" << view.Item_Before.value_or("-")
           << "' / '" << view.Item_After.value_or("-") << "'";
  }
  return ::testing::AssertionSuccess();
}

// The whole state: invariants, items, count, and both movable positions.
inline ::testing::AssertionResult Has_State(const L::List& list, std::string_view letters,
                                            int cursor, int extra) {
  if (!Inspect_Lists::Is_Well_Formed(list))
    return ::testing::AssertionFailure() << "list is not well formed";
  if (Letters(list) != letters) {
    return ::testing::AssertionFailure()
           << "items \"" << Letters(list) << "\", expected \"" << letters << "\"";
  }
  if (L::Size(list) != static_cast<int>(letters.size())) {
    return ::testing::AssertionFailure() << "Size " << L::Size(list);
  }
  if (auto result = Stands_At(list, L::Cursor, letters, cursor); !result) return result;
  return Stands_At(list, L::Extra_Cursor, letters, extra);
}

}  // namespace Tessaro::List_Checks
