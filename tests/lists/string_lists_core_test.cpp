/*
 * Checks the string lists by building short lists, running one or a few operations and comparing
 * the items and both movable positions with what is expected. Fill takes the items and the places
 * of Cursor and Extra_Cursor, and Has_State checks the same three things in the same order. A
 * place is the number of a gap between items: 0 lies before the first item and the item count
 * after the last, so "abc" has the gaps 0 to 3. Front and Rear stand for the two end gaps. The
 * free list belongs to the list type and not to one list, so the tests that count kept cells
 * depend on how many were there before.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <type_traits>
#include <vector>

#include "lists/list_checks.hpp"
#include "lists/string_lists.hpp"

namespace Tessaro {
namespace {

using List_Checks::Fill;
using List_Checks::Has_State;
using List_Checks::Is_Empty_List;
using List_Checks::Letters;
using L = String_Lists;

// The free list test expects a maximum of 0 when it starts; a maximum left over from another test
// would break its counts.
class String_Lists_Core : public List_Checks::Without_Kept_Cells {};

// Cursor and Extra_Cursor convert to Position, so one array can hold the fixed and the movable
// places.
const L::Position All_Positions[] = {L::Front, L::Rear, L::Cursor, L::Extra_Cursor};
const L::Direction Both_Directions[] = {L::Previous, L::Next};

// Copying a list by construction or by = does not compile; a copy has to be asked for with Assign
// or Copy.
static_assert(!std::is_copy_constructible_v<L::List>);
static_assert(!std::is_copy_assignable_v<L::List>);
// A move may not throw, which fits handing over existing cells instead of allocating new ones.
static_assert(std::is_nothrow_move_constructible_v<L::List>);
// Front and Rear cannot be given where a position is to be moved, such as the last argument of
// Set_Cursor. This assertion rules out the implicit conversion, the next one the explicit one too.
static_assert(!std::is_convertible_v<L::Position, L::Movable_Position>);
static_assert(!std::is_constructible_v<L::Movable_Position, L::Position>);

TEST_F(String_Lists_Core, Failures_Carry_Their_Full_Names_And_No_Message) {
  const L::Cursor_Error cursor_error;
  const L::Missing_Item_Error missing_item_error;
  // The names and messages are read through the common base, as a handler that catches Failure
  // would read them.
  const Failure& cursor_failure = cursor_error;
  const Failure& missing_failure = missing_item_error;
  EXPECT_EQ(cursor_failure.Full_Name(), "TESSARO.STRING_LISTS.CURSOR_ERROR");
  EXPECT_EQ(missing_failure.Full_Name(), "TESSARO.STRING_LISTS.MISSING_ITEM_ERROR");
  EXPECT_EQ(cursor_failure.Message(), "");
  EXPECT_EQ(missing_failure.Message(), "");
}

// An empty list has a single gap, so the four positions coincide and going round the ring finds no
// item either. Reading and removing raise Missing_Item_Error, moving raises Cursor_Error, and a
// search just answers false.
TEST_F(String_Lists_Core, An_Empty_List_Answers_And_Refuses) {
  L::List list;
  EXPECT_TRUE(Is_Empty_List(list));
  EXPECT_EQ(L::Size(list), 0);
  EXPECT_TRUE(L::Is_Empty(list));
  // The one gap is front and rear at once, so a loop that walks until the rear ends before its
  // first round.
  EXPECT_TRUE(L::Is_Cursor_At_Rear(list));
  for (const L::Position where : All_Positions) {
    for (const L::Direction toward : Both_Directions) {
      for (const bool circular : {false, true}) {
        EXPECT_THROW(L::Get(list, where, toward, circular), L::Missing_Item_Error);
        EXPECT_THROW(L::Remove(list, where, toward, circular), L::Missing_Item_Error);
        EXPECT_FALSE(L::Find_And_Set_Cursor(list, "a", where, toward, circular, L::Cursor));
        // Zero steps succeed even here, circular or not. The circular count is taken modulo the
        // item count, which is 0 in this list, so this case cannot go through that division.
        L::Set_Cursor(list, 0, where, toward, circular, L::Extra_Cursor);
        EXPECT_THROW(L::Set_Cursor(list, 1, where, toward, circular, L::Cursor), L::Cursor_Error);
      }
    }
  }
  EXPECT_THROW(L::Move_Cursor_To_Next(list), L::Cursor_Error);
  // Going to the front needs no item and succeeds, unlike the step to the next gap just before.
  L::Set_Cursor_At_Front(list);
  EXPECT_TRUE(Is_Empty_List(list));
}

// Into an empty list every position inserts the same way: both movable
// positions end up before the one item.
TEST_F(String_Lists_Core, The_First_Insertion_Leaves_Both_Movable_Positions_Before_It) {
  for (const L::Position where : All_Positions) {
    L::List list;
    L::Insert(list, "a", where);
    // This is an exception for Cursor and Extra_Cursor: in a list that has items, inserting at one
    // of them leaves it after the new item, at 1 if it stood at 0. Here it stays at 0.
    EXPECT_TRUE(Has_State(list, "a", 0, 0));
    EXPECT_EQ(L::Get(list, L::Cursor, L::Next, false), "a");
    EXPECT_EQ(L::Get(list, L::Extra_Cursor, L::Next, false), "a");
    EXPECT_FALSE(L::Is_Cursor_At_Rear(list));
  }
}

TEST_F(String_Lists_Core, Appending_With_Cursor_At_The_Rear_Leaves_Cursor_Before_The_New_Item) {
  L::List list;
  Fill(list, "ab", 2, 2);
  ASSERT_TRUE(L::Is_Cursor_At_Rear(list));
  // Cursor keeps its index 2 while the item count grows from 2 to 3, so it is no longer at the
  // rear. A walk that had reached the end would go on to the appended item.
  L::Insert(list, "c", L::Rear);
  EXPECT_FALSE(L::Is_Cursor_At_Rear(list));
  EXPECT_TRUE(Has_State(list, "abc", 2, 2));
  EXPECT_EQ(L::Get(list, L::Cursor, L::Next, false), "c");
}

TEST_F(String_Lists_Core, A_Walk_Visits_Every_Item_Once_And_Stops_At_The_Rear) {
  L::List list;
  Fill(list, "abcd");
  std::string visited;
  for (L::Set_Cursor_At_Front(list); !L::Is_Cursor_At_Rear(list); L::Move_Cursor_To_Next(list)) {
    visited += L::Get(list, L::Cursor, L::Next, false);
  }
  EXPECT_EQ(visited, "abcd");
  // The step past the rear raises an error and moves nothing: Cursor is still at 4 in the check
  // below.
  EXPECT_THROW(L::Move_Cursor_To_Next(list), L::Cursor_Error);
  EXPECT_TRUE(Has_State(list, "abcd", 4, 0));
}

// The way the program prunes a list while walking it: removing after Cursor
// leaves Cursor before the following item.
TEST_F(String_Lists_Core, Removing_After_Cursor_While_Walking_Keeps_The_Walk_In_Step) {
  L::List list;
  Fill(list, "axbxxc");
  // The loop has no step of its own, because a removal already brings the next item up to Cursor.
  // In "axbxxc" Cursor stands at 2 when the first of the two adjacent x is removed, stays at 2 and
  // meets the second; stepping as well would skip it.
  for (L::Set_Cursor_At_Front(list); !L::Is_Cursor_At_Rear(list);) {
    if (L::Get(list, L::Cursor, L::Next, false) == "x") {
      L::Remove(list, L::Cursor, L::Next, false);
    } else {
      L::Move_Cursor_To_Next(list);
    }
  }
  EXPECT_TRUE(Has_State(list, "abc", 3, 0));
  while (!L::Is_Empty(list)) L::Remove(list, L::Front, L::Next, false);
  EXPECT_TRUE(Is_Empty_List(list));
}

TEST_F(String_Lists_Core, Removing_The_Only_Item_Gives_The_Empty_List_Which_Works_As_New) {
  for (const L::Position where : All_Positions) {
    for (const L::Direction toward : Both_Directions) {
      L::List list;
      // Both movable positions are put on the side from which the direction faces the item: gap 0
      // for Next, gap 1 for Previous.
      Fill(list, "a", toward == L::Next ? 0 : 1, toward == L::Next ? 0 : 1);
      // Front toward Previous and Rear toward Next reach the item only round the ring.
      L::Remove(list, where, toward, true);
      EXPECT_TRUE(Is_Empty_List(list));
      // The insertion shows that the emptied list holds no trace of the removed item: both
      // positions are again before the new one, as in a fresh list.
      L::Insert(list, "b", L::Rear);
      EXPECT_TRUE(Has_State(list, "b", 0, 0));
    }
  }
}

// One row per case of cursor maintenance: the list "abcd" with Cursor and
// Extra_Cursor placed, one insertion ("x") or removal, and where both stand
// afterwards. Extra_Cursor is the position being maintained; Cursor is the
// movable position operated at, where there is one.
struct Maintenance_Case {
  // Shown by the trace when a row fails, since the rows share one test.
  const char* Name;
  // True inserts "x" at Where; false removes the item next to Where.
  bool Insertion;
  L::Position Where;
  // Read for removals only, like Circular; an insertion has no direction, so its rows just fill
  // these in.
  L::Direction Toward;
  bool Circular;
  const char* Before;
  // Gap indexes, from 0 to 4 for the four items of Before.
  int Cursor_Before;
  int Extra_Before;
  const char* After;
  int Cursor_After;
  int Extra_After;
};

// Two rules give the expected indexes. An insertion at gap g adds 1 to positions beyond g and to
// the movable position operated at, while another one at g stays: with both at 2, inserting at
// Cursor gives 3 and 2. Removing the item between gaps k and k + 1 takes 1 from positions beyond
// k: removing c from "abcd" takes k = 2, so 3 becomes 2, 4 becomes 3, and 2 stays.
const Maintenance_Case Maintenance_Cases[] = {
    {"insert at Front, other at the front gap", true, L::Front, L::Next, false, "abcd", 2, 0,
     "xabcd", 3, 0},
    {"insert at Front, other elsewhere", true, L::Front, L::Next, false, "abcd", 0, 2, "xabcd", 0,
     3},
    {"insert at Rear, other at the rear gap", true, L::Rear, L::Next, false, "abcd", 4, 4, "abcdx",
     4, 4},
    {"insert at Rear, other elsewhere", true, L::Rear, L::Next, false, "abcd", 1, 3, "abcdx", 1, 3},
    {"insert at a movable position, other at its gap", true, L::Cursor, L::Next, false, "abcd", 2,
     2, "abxcd", 3, 2},
    {"insert at a movable position, other after it", true, L::Cursor, L::Next, false, "abcd", 2, 3,
     "abxcd", 3, 4},
    {"insert at a movable position, other before it", true, L::Cursor, L::Next, false, "abcd", 2, 1,
     "abxcd", 3, 1},
    {"insert at a movable position at the front gap", true, L::Cursor, L::Next, false, "abcd", 0, 0,
     "xabcd", 1, 0},
    {"insert at a movable position at the rear gap", true, L::Cursor, L::Next, false, "abcd", 4, 4,
     "abcdx", 5, 4},
    {"remove at Front, other at the front gap", false, L::Front, L::Next, false, "abcd", 0, 0,
     "bcd", 0, 0},
    {"remove at Front, other just after the item", false, L::Front, L::Next, false, "abcd", 1, 1,
     "bcd", 0, 0},
    {"remove at Front, other elsewhere", false, L::Front, L::Next, false, "abcd", 4, 3, "bcd", 3,
     2},
    {"remove at Rear, other at the rear gap", false, L::Rear, L::Previous, false, "abcd", 4, 4,
     "abc", 3, 3},
    {"remove at Rear, other just before the item", false, L::Rear, L::Previous, false, "abcd", 3, 3,
     "abc", 3, 3},
    {"remove at Rear, other elsewhere", false, L::Rear, L::Previous, false, "abcd", 0, 1, "abc", 0,
     1},
    {"remove toward Next at a movable position, other at its gap", false, L::Cursor, L::Next, false,
     "abcd", 2, 2, "abd", 2, 2},
    {"remove toward Next at a movable position, other just after the item", false, L::Cursor,
     L::Next, false, "abcd", 2, 3, "abd", 2, 2},
    {"remove toward Next at a movable position, other after the item", false, L::Cursor, L::Next,
     false, "abcd", 2, 4, "abd", 2, 3},
    {"remove toward Next at a movable position, other before it", false, L::Cursor, L::Next, false,
     "abcd", 2, 1, "abd", 2, 1},
    {"remove toward Previous at a movable position, other just before the item", false, L::Cursor,
     L::Previous, false, "abcd", 2, 1, "acd", 1, 1},
    {"remove toward Previous at a movable position, other at its gap", false, L::Cursor,
     L::Previous, false, "abcd", 2, 2, "acd", 1, 1},
    {"remove toward Previous at a movable position, other after it", false, L::Cursor, L::Previous,
     false, "abcd", 2, 4, "acd", 1, 3},
    {"remove toward Previous at a movable position, other before the item", false, L::Cursor,
     L::Previous, false, "abcd", 2, 0, "acd", 1, 0},
    {"remove the first item from a movable position at the front gap", false, L::Cursor, L::Next,
     false, "abcd", 0, 1, "bcd", 0, 0},
    {"remove the last item from a movable position at the rear gap", false, L::Cursor, L::Previous,
     false, "abcd", 4, 3, "abc", 3, 3},
    // Round the ring the removed item is an end item, removed as at that end.
    {"circular: from the front gap toward Previous removes the last item", false, L::Cursor,
     L::Previous, true, "abcd", 0, 4, "abc", 0, 3},
    {"circular: from the rear gap toward Next removes the first item", false, L::Cursor, L::Next,
     true, "abcd", 4, 1, "bcd", 3, 0},
    {"circular: Front toward Previous removes the last item", false, L::Front, L::Previous, true,
     "abcd", 3, 4, "abc", 3, 3},
    {"circular: Rear toward Next removes the first item", false, L::Rear, L::Next, true, "abcd", 1,
     0, "bcd", 0, 0},
};

TEST_F(String_Lists_Core, Every_Insertion_And_Removal_Keeps_Both_Movable_Positions_In_Place) {
  for (const Maintenance_Case& row : Maintenance_Cases) {
    SCOPED_TRACE(row.Name);
    L::List list;
    // A new list for each row, so that no row depends on what an earlier one left behind.
    Fill(list, row.Before, row.Cursor_Before, row.Extra_Before);
    if (row.Insertion) {
      L::Insert(list, "x", row.Where);
    } else {
      L::Remove(list, row.Where, row.Toward, row.Circular);
    }
    EXPECT_TRUE(Has_State(list, row.After, row.Cursor_After, row.Extra_After));
  }
}

TEST_F(String_Lists_Core, Inserting_At_Cursor_Shared_With_Extra_Cursor_Separates_Them) {
  L::List list;
  Fill(list, "ab", 1, 1);
  // Both stand between a and b. The new item goes between them, which leaves Extra_Cursor before
  // it at 1 and Cursor after it at 2, so each now reaches x from its own side.
  L::Insert(list, "x", L::Cursor);
  EXPECT_TRUE(Has_State(list, "axb", 2, 1));
  EXPECT_EQ(L::Get(list, L::Cursor, L::Previous, false), "x");
  EXPECT_EQ(L::Get(list, L::Extra_Cursor, L::Next, false), "x");
}

TEST_F(String_Lists_Core, Get_Reads_Round_The_Ring_Only_When_Circular) {
  L::List list;
  // Cursor is put at the rear gap and Extra_Cursor at the front gap, so that they can stand in for
  // Rear and Front in the calls below.
  Fill(list, "abc", 3, 0);
  EXPECT_EQ(L::Get(list, L::Rear, L::Next, true), "a");
  EXPECT_EQ(L::Get(list, L::Front, L::Previous, true), "c");
  EXPECT_EQ(L::Get(list, L::Cursor, L::Next, true), "a");
  EXPECT_EQ(L::Get(list, L::Extra_Cursor, L::Previous, true), "c");
  EXPECT_THROW(L::Get(list, L::Rear, L::Next, false), L::Missing_Item_Error);
  EXPECT_THROW(L::Get(list, L::Front, L::Previous, false), L::Missing_Item_Error);
  EXPECT_THROW(L::Get(list, L::Cursor, L::Next, false), L::Missing_Item_Error);
  EXPECT_THROW(L::Remove(list, L::Extra_Cursor, L::Previous, false), L::Missing_Item_Error);
  // None of the refused calls, the removal included, has changed the items or a position.
  EXPECT_TRUE(Has_State(list, "abc", 3, 0));
}

TEST_F(String_Lists_Core, Find_And_Set_Cursor_Lands_Next_To_The_Item_Found) {
  L::List list;
  Fill(list, "abc", 3, 0);
  // The position lands on the near side of the item, so that Get or Remove with the same direction
  // reaches it. Toward Next, b is found from gap 1; toward Previous, further down, from gap 2.
  EXPECT_TRUE(L::Find_And_Set_Cursor(list, "b", L::Front, L::Next, false, L::Cursor));
  EXPECT_TRUE(Has_State(list, "abc", 1, 0));
  EXPECT_EQ(L::Get(list, L::Cursor, L::Next, false), "b");

  // A failed search leaves the position it was to set where it was. The second one also shows that
  // upper and lower case differ.
  EXPECT_FALSE(L::Find_And_Set_Cursor(list, "d", L::Front, L::Next, false, L::Cursor));
  EXPECT_FALSE(L::Find_And_Set_Cursor(list, "B", L::Front, L::Next, true, L::Extra_Cursor));
  EXPECT_TRUE(Has_State(list, "abc", 1, 0));

  EXPECT_TRUE(L::Find_And_Set_Cursor(list, "b", L::Rear, L::Previous, false, L::Extra_Cursor));
  EXPECT_TRUE(Has_State(list, "abc", 1, 2));
  EXPECT_EQ(L::Get(list, L::Extra_Cursor, L::Previous, false), "b");
  // Removing b takes Extra_Cursor from 2 to 1, where it meets Cursor, which stood before b and
  // does not move.
  L::Remove(list, L::Extra_Cursor, L::Previous, false);
  EXPECT_TRUE(Has_State(list, "ac", 1, 1));
}

TEST_F(String_Lists_Core, Find_Without_Circular_Looks_Only_On_The_Toward_Side) {
  L::List list;
  Fill(list, "abcab", 2, 0);
  // From gap 2 the search passes c and finds the second a, at gap 3. The first a lies behind and
  // is not considered.
  EXPECT_TRUE(L::Find_And_Set_Cursor(list, "a", L::Cursor, L::Next, false, L::Extra_Cursor));
  EXPECT_TRUE(Has_State(list, "abcab", 2, 3));
  // Only a and b follow gap 3, so c is missed. With the ring the search goes on from the front,
  // past a and b, and finds c at gap 2.
  EXPECT_FALSE(L::Find_And_Set_Cursor(list, "c", L::Extra_Cursor, L::Next, false, L::Cursor));
  EXPECT_TRUE(L::Find_And_Set_Cursor(list, "c", L::Extra_Cursor, L::Next, true, L::Cursor));
  EXPECT_TRUE(Has_State(list, "abcab", 2, 3));
  // From the rear gap toward Next there is nothing without the ring.
  EXPECT_FALSE(L::Find_And_Set_Cursor(list, "a", L::Rear, L::Next, false, L::Cursor));
  // The first item beyond the rear gap is the first of the list, so Cursor lands at 0.
  EXPECT_TRUE(L::Find_And_Set_Cursor(list, "a", L::Rear, L::Next, true, L::Cursor));
  EXPECT_TRUE(Has_State(list, "abcab", 0, 3));
}

// A second instance of the template whose equality counts its calls, to see
// how many items a search compares.
int Comparisons = 0;
// The template is given this as a type and not as an object, so the count is kept outside it, in
// Comparisons.
struct Counting_Equality {
  bool operator()(const std::string& left, const std::string& right) const {
    ++Comparisons;
    return left == right;
  }
};
// Unit_Path becomes the first part of the full names of this instance's failures, as the end of
// the test below checks.
struct Counted_Lists_Unit {
  static constexpr const char* Unit_Path = "TESSARO.COUNTED_LISTS";
};
using Counted = Generic_Lists<std::string, Counting_Equality, Counted_Lists_Unit>;

TEST_F(String_Lists_Core, A_Circular_Search_For_An_Absent_Item_Compares_Each_Item_Once) {
  Counted::List list;
  for (const char* item : {"a", "b", "c", "d"}) Counted::Insert(list, item, Counted::Rear);
  // Four items have five gaps, so index runs up to 4 and the search also starts from both end
  // gaps.
  for (int index = 0; index <= 4; ++index) {
    Counted::Set_Cursor(list, index, Counted::Front, Counted::Next, false, Counted::Cursor);
    for (const L::Position from : All_Positions) {
      for (const L::Direction toward : Both_Directions) {
        // The count goes on from one search to the next unless it is reset here.
        Comparisons = 0;
        EXPECT_FALSE(
            Counted::Find_And_Set_Cursor(list, "e", from, toward, true, Counted::Extra_Cursor));
        // Exactly four: with fewer an item was left out, with more the search went past its
        // starting gap and compared some item twice.
        EXPECT_EQ(Comparisons, 4);
        // Neither the position to be set nor Cursor, where some searches start, moves when nothing
        // is found.
        EXPECT_EQ(Lists::Internals<Counted>::Inspect(list, Counted::Extra_Cursor).Index, 0);
        EXPECT_EQ(Lists::Internals<Counted>::Inspect(list, Counted::Cursor).Index, index);
      }
    }
  }
  EXPECT_EQ(Counted::Missing_Item_Error().Full_Name(), "TESSARO.COUNTED_LISTS.MISSING_ITEM_ERROR");
}

// Circular Set_Cursor takes Count modulo the item count, while the wrap from
// one end gap to the other is a step of its own, so Count equal to the item
// count stays at From and a full circle of gaps is never reached.
TEST_F(String_Lists_Core, Set_Cursor_Counts_Steps_Round_The_Ring_Modulo_The_Item_Count) {
  struct Row {
    int Count;
    L::Position From;
    L::Direction Toward;
    // Where Extra_Cursor should land. It is never the starting place in these rows, and Cursor
    // must stay at 1.
    int Expected_Index;
  };
  // Examples for three items: 4 from Rear toward Next is 4 mod 3 = 1 step, the wrap from gap 3 to
  // gap 0. 2 from Cursor toward Previous goes from 1 to 0 and then wraps to 3. 7 from Cursor
  // toward Next is 1 step, from 1 to 2.
  const Row rows[] = {
      {3, L::Front, L::Next, 0},     {3, L::Rear, L::Next, 3},       {3, L::Cursor, L::Previous, 1},
      {1, L::Rear, L::Next, 0},      {2, L::Rear, L::Next, 1},       {4, L::Rear, L::Next, 0},
      {1, L::Front, L::Previous, 3}, {2, L::Cursor, L::Previous, 3}, {7, L::Cursor, L::Next, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Count);
    L::List list;
    Fill(list, "abc", 1, 2);
    L::Set_Cursor(list, row.Count, row.From, row.Toward, true, L::Extra_Cursor);
    EXPECT_TRUE(Has_State(list, "abc", 1, row.Expected_Index));
  }
}

TEST_F(String_Lists_Core, Set_Cursor_Without_Circular_Refuses_To_Leave_The_List) {
  L::List list;
  Fill(list, "abc", 1, 2);
  // Cursor at 1 has two gaps ahead of it and one behind, so three steps forward or two back would
  // leave the list.
  EXPECT_THROW(L::Set_Cursor(list, 3, L::Cursor, L::Next, false, L::Extra_Cursor), L::Cursor_Error);
  EXPECT_THROW(L::Set_Cursor(list, 2, L::Cursor, L::Previous, false, L::Extra_Cursor),
               L::Cursor_Error);
  EXPECT_THROW(L::Set_Cursor(list, 1, L::Rear, L::Next, false, L::Extra_Cursor), L::Cursor_Error);
  // A negative count is no number of steps at all.
  EXPECT_THROW(L::Set_Cursor(list, -1, L::Rear, L::Previous, true, L::Extra_Cursor),
               L::Cursor_Error);
  // A refused call has not moved Extra_Cursor part of the way.
  EXPECT_TRUE(Has_State(list, "abc", 1, 2));
  // Two steps reach the rear gap exactly and are allowed. Only the position named last moves;
  // Cursor, where the count starts, stays at 1.
  L::Set_Cursor(list, 2, L::Cursor, L::Next, false, L::Extra_Cursor);
  EXPECT_TRUE(Has_State(list, "abc", 1, 3));
  L::Set_Cursor(list, 3, L::Rear, L::Previous, false, L::Cursor);
  EXPECT_TRUE(Has_State(list, "abc", 0, 3));
}

TEST_F(String_Lists_Core, Items_Are_Copied_In_And_Out_And_Compared_Exactly) {
  L::List list;
  std::string item = "Car.dat";
  L::Insert(list, item, L::Rear);
  L::Insert(list, "", L::Rear);
  // The list holds its own copy, so a change to the caller's string after the insertion does not
  // reach it.
  item[0] = 'c';
  EXPECT_EQ(L::Get(list, L::Front, L::Next, false), "Car.dat");
  std::string copy = L::Get(list, L::Front, L::Next, false);
  copy += "x";
  EXPECT_EQ(L::Get(list, L::Front, L::Next, false), "Car.dat");
  // The comparison is exact: neither another case nor a trailing space is overlooked.
  EXPECT_FALSE(L::Find_And_Set_Cursor(list, "car.dat", L::Front, L::Next, true, L::Cursor));
  EXPECT_FALSE(L::Find_And_Set_Cursor(list, "Car.dat ", L::Front, L::Next, true, L::Cursor));
  EXPECT_TRUE(L::Find_And_Set_Cursor(list, "", L::Front, L::Next, false, L::Cursor));
  EXPECT_EQ(List_Checks::Inspect_Lists::Inspect(list, L::Cursor).Index, 1);
}

TEST_F(String_Lists_Core, A_Moved_List_Takes_The_Cells_And_Leaves_An_Empty_List) {
  L::List first;
  Fill(first, "abc", 1, 3);
  // Both movable positions go along with the cells, and the source is left as an empty list.
  L::List second(std::move(first));
  EXPECT_TRUE(Is_Empty_List(first));
  EXPECT_TRUE(Has_State(second, "abc", 1, 3));

  L::List third;
  Fill(third, "xy", 2, 0);
  // The target already has items of its own; they and its positions are replaced by those of the
  // source, not joined to them.
  third = std::move(second);
  EXPECT_TRUE(Is_Empty_List(second));
  EXPECT_TRUE(Has_State(third, "abc", 1, 3));
  // The list still works after two moves: the insertion at gap 1 takes Cursor to 2 and shifts
  // Extra_Cursor from 3 to 4.
  L::Insert(third, "d", L::Cursor);
  EXPECT_TRUE(Has_State(third, "adbc", 2, 4));
}

TEST_F(String_Lists_Core, The_Free_List_Keeps_Released_Cells_Up_To_Its_Maximum) {
  EXPECT_EQ(L::Get_Max_Free_List_Size(), 0u);
  L::List list;
  Fill(list, "abcd");
  L::Remove(list, L::Front, L::Next, false);
  // With a maximum of 0 the released cell is not kept.
  EXPECT_EQ(L::Get_Free_List_Size(), 0u);

  L::Set_Max_Free_List_Size(2);
  // Three cells are released with room for two, so the third is not kept.
  for (int removal = 0; removal < 3; ++removal) L::Remove(list, L::Front, L::Next, false);
  EXPECT_TRUE(Is_Empty_List(list));
  EXPECT_EQ(L::Get_Free_List_Size(), 2u);

  // A kept cell may serve another list; it takes the new item.
  L::List other;
  L::Insert(other, "x", L::Rear);
  EXPECT_EQ(L::Get_Free_List_Size(), 1u);
  L::Insert(list, "y", L::Rear);
  EXPECT_EQ(L::Get_Free_List_Size(), 0u);
  // No kept cell is left for this insertion, so it needs a new one, and the count stays at 0.
  L::Insert(list, "z", L::Front);
  EXPECT_EQ(L::Get_Free_List_Size(), 0u);
  EXPECT_TRUE(Has_State(other, "x", 0, 0));
  EXPECT_TRUE(Has_State(list, "zy", 0, 0));

  L::Set_Max_Free_List_Size(3);
  // Two cells come from this list and one from the other, which just fills the maximum of 3.
  L::Destroy(list);
  L::Destroy(other);
  EXPECT_TRUE(Is_Empty_List(list));
  EXPECT_EQ(L::Get_Free_List_Size(), 3u);
  // Lowering the maximum drops the surplus cells at once, not at the next release.
  L::Set_Max_Free_List_Size(1);
  EXPECT_EQ(L::Get_Free_List_Size(), 1u);
  L::Set_Max_Free_List_Size(0);
  EXPECT_EQ(L::Get_Free_List_Size(), 0u);
  EXPECT_EQ(L::Get_Max_Free_List_Size(), 0u);
}

// Cells kept on the free list stay reachable through it, so a leak checker
// would not call them lost: the child looks at the free list itself, from an
// exit handler registered before the list's own and therefore run after it.
void Exit_Badly_If_Cells_Are_Still_Kept() {
  // _Exit ends the child at once with its own status. Calling std::exit again from an exit handler
  // would be undefined.
  if (L::Get_Free_List_Size() != 0) std::_Exit(2);
}

// Destroyed after Outliving_List (defined below it), when the free list must
// still be empty: the cells that list releases so late are freed, not kept.
struct Late_Free_List_Check {
  // Set only in the child of the test below, so that the destructor does nothing in an ordinary
  // run.
  bool Armed = false;
  ~Late_Free_List_Check() {
    if (Armed && L::Get_Free_List_Size() != 0) std::_Exit(3);
  }
};
// Objects of one source file are destroyed in the reverse order of their definition. Moved below
// Outliving_List, this check would run before that list releases its cells and would see nothing
// of them.
Late_Free_List_Check Late_Check;

// Destroyed after the exit handlers have run; its cells must still be freed.
L::List Outliving_List;

TEST_F(String_Lists_Core, Cells_Kept_When_The_Program_Ends_Are_Released) {
  // In this style the child starts the test program afresh, so its free list and exit handlers do
  // not carry over from the parent.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child ends with 0 only if every check holds: 1 means wrong counts before the exit, 2 cells
  // still kept in the exit handler, 3 cells kept after Outliving_List was destroyed. The six cells
  // of "abcdef" are kept first; "ghij" takes four of them and leaves two, so there are cells to
  // release both on the free list and in a living list.
  EXPECT_EXIT(
      {
        std::atexit(&Exit_Badly_If_Cells_Are_Still_Kept);
        L::Set_Max_Free_List_Size(8);
        L::List list;
        Fill(list, "abcdef");
        L::Destroy(list);
        const bool all_kept = L::Get_Free_List_Size() == 6;
        Fill(Outliving_List, "ghij");
        Late_Check.Armed = true;
        std::exit(all_kept && L::Get_Free_List_Size() == 2 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace Tessaro
