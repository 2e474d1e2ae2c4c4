/*
 * Checks the operations that edit, compare and measure string lists against results worked out by
 * hand. The editing tests build lists with Fill from one-letter items and two Index values, make
 * one call or a short chain of calls, and compare the letters and both Index values through
 * Has_State, so a stray shift of Cursor or Extra_Cursor fails just as a wrong item does. An Index
 * is the number of items before a gap: in "abc" it runs from 0 at the front to 3 at the rear.
 * After a call that throws, a filled list must be exactly as it was.
 */
#include <gtest/gtest.h>

#include <string>

#include "lists/list_checks.hpp"
#include "lists/string_lists.hpp"

namespace Tessaro {
namespace {

using List_Checks::Fill;
using List_Checks::Has_State;
using List_Checks::Is_Empty_List;
using List_Checks::Letters;
using L = String_Lists;

// Adds nothing to its base: whatever the base sets up or tears down applies to each test here, and
// this class only gives the suite its name.
class String_Lists_Editing : public List_Checks::Without_Kept_Cells {};

// A list by its one-letter items and the Index of Cursor and Extra_Cursor.
struct List_Setup {
  // Null when a row leaves the setup as {}. Such a setup must not reach Fill, so the tests look at
  // Same_List first.
  const char* Letters;
  // Counted in gaps: 2 in "abcd" lies between b and c, and 4 is the rear gap. Items inserted
  // before the gap raise the number, and items taken out before it lower it.
  int Cursor;
  int Extra;
};

// Has the fields of List_Setup, but its Index values count in the list after the call. Copying
// "abc" in at Cursor 1 of "xy" gives "xabcy", with Cursor moved from 1 to 4 and Extra_Cursor from
// 2 to 5.
struct Outcome {
  const char* Letters;
  int Cursor;
  int Extra;
};

// ---- Copy ----

struct Copy_Case {
  const char* Name;
  List_Setup Source;
  bool Same_List;  // copy within the source list; Target is then ignored
  List_Setup Target;
  // Resolved in the target, while From and To are resolved in the source. With two lists, the name
  // Cursor can therefore stand for a different gap here than it does in From.
  L::Position Where;
  L::Position From;
  // Settles the route only when Circular is true. Without it the walk goes straight from From to
  // To, so Rear to Front gives c, b, a even with Next.
  L::Direction Toward;
  L::Position To;
  // Also settles what a shared gap means: with From and To both at 1 in "abc", false gives no item
  // and true gives the whole ring, b, c, a. Two different gaps can still enclose nothing, as from
  // Rear toward Next to Front, where only the wrap lies between them.
  bool Circular;
  Outcome Expected;  // of the target (the source, when Same_List)
};

// Rows stay one case to a line pair, aligned by hand.
// clang-format off
const Copy_Case Copy_Cases[] = {
    {"whole list into an empty list at Rear", {"abc", 0, 0}, false, {"", 0, 0}, L::Rear,
     L::Front, L::Next, L::Rear, false, {"abc", 0, 0}},
    {"whole list into an empty list at Front", {"abc", 0, 0}, false, {"", 0, 0}, L::Front,
     L::Front, L::Next, L::Rear, false, {"abc", 0, 0}},
    // The first copy goes into the empty list with Cursor before it; the rest
    // follow Cursor, which moves behind each.
    {"whole list into an empty list at Cursor", {"abc", 0, 0}, false, {"", 0, 0}, L::Cursor,
     L::Front, L::Next, L::Rear, false, {"bca", 2, 0}},
    {"toward Previous round the ring, Rear to Front, at Rear", {"abc", 0, 0}, false, {"", 0, 0},
     L::Rear, L::Rear, L::Previous, L::Front, true, {"cba", 0, 0}},
    {"without circular the walk goes the way To lies", {"abc", 0, 0}, false, {"", 0, 0}, L::Rear,
     L::Front, L::Previous, L::Rear, false, {"abc", 0, 0}},
    {"without circular from Rear back to Front", {"abc", 0, 0}, false, {"", 0, 0}, L::Rear,
     L::Rear, L::Next, L::Front, false, {"cba", 0, 0}},
    {"From and To at one gap without circular copy nothing", {"abc", 1, 1}, false, {"x", 1, 1},
     L::Rear, L::Cursor, L::Next, L::Extra_Cursor, false, {"x", 1, 1}},
    {"From and To at one gap with circular copy the ring", {"abc", 1, 1}, false, {"x", 1, 1},
     L::Rear, L::Cursor, L::Next, L::Extra_Cursor, true, {"xbca", 1, 1}},
    {"the ring from the front gap", {"abc", 0, 0}, false, {"", 0, 0}, L::Rear, L::Front, L::Next,
     L::Front, true, {"abc", 0, 0}},
    {"the ring from the rear gap", {"abc", 0, 0}, false, {"", 0, 0}, L::Rear, L::Rear, L::Next,
     L::Rear, true, {"abc", 0, 0}},
    {"circular from the middle to Front stops at the last item", {"abcd", 2, 0}, false,
     {"", 0, 0}, L::Rear, L::Cursor, L::Next, L::Front, true, {"cd", 0, 0}},
    {"circular from Rear toward Next to Front holds no item", {"abc", 0, 0}, false, {"x", 0, 0},
     L::Rear, L::Rear, L::Next, L::Front, true, {"x", 0, 0}},
    {"at a movable position of a filled list the copies follow it", {"abc", 0, 0}, false,
     {"xy", 1, 2}, L::Cursor, L::Front, L::Next, L::Rear, false, {"xabcy", 4, 5}},
    {"at Front of a filled list the copies stand in walk order", {"abcd", 3, 1}, false,
     {"xy", 1, 0}, L::Front, L::Cursor, L::Previous, L::Extra_Cursor, false, {"cbxy", 3, 0}},
    {"an empty source copies nothing", {"", 0, 0}, false, {"xy", 1, 1}, L::Rear, L::Front,
     L::Next, L::Rear, true, {"xy", 1, 1}},
    // Within one list, a range holding the insertion point is read from a
    // copy, so each item is copied once.
    {"within a list, into the range", {"abc", 1, 0}, true, {}, L::Cursor, L::Front, L::Next,
     L::Rear, false, {"aabcbc", 4, 0}},
    {"within a list, at the range's To end", {"abc", 0, 0}, true, {}, L::Rear, L::Front, L::Next,
     L::Rear, false, {"abcabc", 0, 0}},
    {"within a list, at the range's From end", {"abc", 0, 0}, true, {}, L::Front, L::Front,
     L::Next, L::Rear, false, {"abcabc", 0, 0}},
    {"within a list, at Rear from Rear toward Previous", {"abc", 1, 0}, true, {}, L::Rear,
     L::Rear, L::Previous, L::Cursor, false, {"abccb", 1, 0}},
    {"within a list, round the ring past the insertion point", {"abcd", 3, 1}, true, {}, L::Front,
     L::Cursor, L::Next, L::Extra_Cursor, true, {"daabcd", 5, 3}},
};
// clang-format on

TEST_F(String_Lists_Editing, Copy_Inserts_The_Range_In_Walk_Order) {
  for (const Copy_Case& row : Copy_Cases) {
    // Names the row in every failure reported below. The checks are EXPECT ones, so a failing row
    // does not keep the later rows from running.
    SCOPED_TRACE(row.Name);
    // Both lists are new for each row, so no row depends on the table's order or on what an
    // earlier row left behind.
    L::List source;
    L::List target;
    Fill(source, row.Source.Letters, row.Source.Cursor, row.Source.Extra);
    // With Same_List both parameters name one object, so the source grows while it is being
    // copied. Copying all of "abc" in at its Cursor 1 must give "aabcbc" with Cursor 4; a walk
    // over the live list would meet its own copies.
    L::List& into = row.Same_List ? source : target;
    if (!row.Same_List) Fill(target, row.Target.Letters, row.Target.Cursor, row.Target.Extra);
    L::Copy(into, source, row.Where, row.From, row.Toward, row.To, row.Circular);
    // For Where at Cursor of an empty target the states run "a" with Cursor 0, "ba" with 1 and
    // "bca" with 2: the first item lands behind Cursor, the later ones before it.
    EXPECT_TRUE(Has_State(into, row.Expected.Letters, row.Expected.Cursor, row.Expected.Extra));
    if (!row.Same_List) {
      // A copy leaves the source's items and both its positions alone. This would also catch a
      // walk that used the source's own Cursor as its marker and did not put it back.
      EXPECT_TRUE(Has_State(source, row.Source.Letters, row.Source.Cursor, row.Source.Extra));
    }
  }
}

// ---- Range Move ----

struct Range_Move_Case {
  const char* Name;
  List_Setup Source;
  bool Same_List;
  List_Setup Target;
  // Stands where the range Move takes it, right after the two lists and ahead of Where and From,
  // whereas Copy takes it after Toward. All three positions have one type, so a row with them in
  // the wrong order would still compile.
  L::Position To;
  // Within one list, for a range toward Next that does not wrap, a Where inside the range or at
  // its To end leaves everything as it was. At the From end the letters keep their order too, but
  // a movable Where ends behind the range: moving b, c, d of "abcd" to Cursor 1 takes Cursor to 4.
  L::Position Where;
  L::Position From;
  L::Direction Toward;
  // Lets the range run past an end. From Cursor 3 toward Next to Extra_Cursor 1 in "abcd" it holds
  // d and a, and moving these to Rear gives "bcda".
  bool Circular;
  // For a single list this is the whole result. Moving b, c, d of "abcde" to Rear gives "aebcd",
  // and Extra_Cursor drops from 4 to 1 because it stays just before e.
  Outcome Source_After;
  Outcome Target_After;  // ignored when Same_List
};

// Rows stay one case to a line pair, aligned by hand.
// clang-format off
const Range_Move_Case Range_Move_Cases[] = {
    {"the whole list into an empty list at Rear", {"abc", 1, 2}, false, {"", 0, 0}, L::Rear,
     L::Rear, L::Front, L::Next, false, {"", 0, 0}, {"abc", 0, 0}},
    {"the whole list into an empty list at Front", {"abc", 1, 2}, false, {"", 0, 0}, L::Rear,
     L::Front, L::Front, L::Next, false, {"", 0, 0}, {"abc", 0, 0}},
    {"the whole list into an empty list at Cursor", {"abc", 1, 2}, false, {"", 0, 0}, L::Rear,
     L::Cursor, L::Front, L::Next, false, {"", 0, 0}, {"bca", 2, 0}},
    {"toward Previous round the ring into a filled list", {"abcd", 1, 3}, false, {"xy", 1, 2},
     L::Extra_Cursor, L::Rear, L::Cursor, L::Previous, true, {"bc", 0, 2}, {"xyad", 1, 2}},
    {"part of a list to Front of another", {"abcd", 1, 3}, false, {"xy", 1, 2}, L::Extra_Cursor,
     L::Front, L::Cursor, L::Next, false, {"ad", 1, 1}, {"bcxy", 3, 4}},
    {"within a list, toward Next into the range: nothing moves", {"abcd", 2, 0}, true, {},
     L::Rear, L::Cursor, L::Front, L::Next, false, {"abcd", 2, 0}, {}},
    {"within a list, toward Next to the range's To end: nothing moves", {"abcd", 2, 0}, true, {},
     L::Cursor, L::Cursor, L::Front, L::Next, false, {"abcd", 2, 0}, {}},
    {"within a list, round the ring short of the rear: nothing moves", {"abcd", 1, 3}, true, {},
     L::Extra_Cursor, L::Cursor, L::Front, L::Next, true, {"abcd", 1, 3}, {}},
    {"within a list, round the ring past the rear into the range", {"abcd", 3, 1}, true, {},
     L::Extra_Cursor, L::Rear, L::Cursor, L::Next, true, {"bcda", 2, 0}, {}},
    // A range of every item that is moved within its list keeps its walk
    // order, with a movable Where behind it: the list is never rotated.
    {"within a list, the whole list toward Previous into the range", {"abcd", 2, 0}, true, {},
     L::Front, L::Cursor, L::Rear, L::Previous, false, {"dcba", 4, 0}, {}},
    {"within a list, the whole list at Cursor at the front gap", {"abc", 0, 2}, true, {}, L::Rear,
     L::Cursor, L::Front, L::Next, false, {"abc", 3, 0}, {}},
    {"within a list, the whole ring from and at Cursor", {"abcd", 1, 3}, true, {}, L::Cursor,
     L::Cursor, L::Cursor, L::Next, true, {"bcda", 4, 0}, {}},
    {"within a list, its one item at Cursor at the front gap", {"a", 0, 1}, true, {}, L::Rear,
     L::Cursor, L::Front, L::Next, false, {"a", 1, 0}, {}},
    {"within a list, outside the range", {"abcde", 1, 4}, true, {}, L::Extra_Cursor, L::Rear,
     L::Cursor, L::Next, false, {"aebcd", 1, 1}, {}},
    {"within a list, at the same movable position toward Next", {"abcd", 1, 0}, true, {}, L::Rear,
     L::Cursor, L::Cursor, L::Next, false, {"abcd", 4, 0}, {}},
    {"within a list, at Rear from Rear toward Next round the ring", {"abcd", 2, 0}, true, {},
     L::Cursor, L::Rear, L::Rear, L::Next, true, {"cdab", 0, 0}, {}},
    // With Where at the From gap, taking item by item would take back the item
    // just inserted; these move through a temporary list instead.
    {"within a list, at Rear from Rear toward Previous", {"abcd", 2, 0}, true, {}, L::Cursor,
     L::Rear, L::Rear, L::Previous, false, {"abdc", 2, 0}, {}},
    {"within a list, at Extra_Cursor from Cursor at the same gap", {"abcd", 1, 1}, true, {},
     L::Rear, L::Extra_Cursor, L::Cursor, L::Next, false, {"abcd", 1, 4}, {}},
    {"within a list, at Cursor from Front with Cursor at the front gap", {"abcd", 0, 3}, true, {},
     L::Extra_Cursor, L::Cursor, L::Front, L::Next, false, {"abcd", 3, 0}, {}},
    {"within a list, at Cursor from Cursor toward Previous", {"abcd", 3, 0}, true, {},
     L::Extra_Cursor, L::Cursor, L::Cursor, L::Previous, false, {"cbad", 3, 0}, {}},
    {"an empty source moves nothing", {"", 0, 0}, false, {"xy", 1, 1}, L::Rear, L::Rear,
     L::Front, L::Next, true, {"", 0, 0}, {"xy", 1, 1}},
};
// clang-format on

TEST_F(String_Lists_Editing, Range_Move_Takes_The_Items_Out_And_Inserts_Them_In_Walk_Order) {
  for (const Range_Move_Case& row : Range_Move_Cases) {
    SCOPED_TRACE(row.Name);
    L::List source;
    L::List target;
    Fill(source, row.Source.Letters, row.Source.Cursor, row.Source.Extra);
    // With Same_List, into and source are one object whose final state is Source_After; target
    // then stays empty and unchecked.
    L::List& into = row.Same_List ? source : target;
    if (!row.Same_List) Fill(target, row.Target.Letters, row.Target.Cursor, row.Target.Extra);
    // Takes the range out of one list and puts it into the other in walk order. From Cursor 1 of
    // "abcd" toward Previous round to Extra_Cursor 3, a and d leave "bc" with positions 0 and 2,
    // and "xy" becomes "xyad". The target's Extra_Cursor stays at 2, since items inserted at Rear
    // go behind a position at the rear gap.
    L::Move(into, source, row.To, row.Where, row.From, row.Toward, row.Circular);
    EXPECT_TRUE(Has_State(source, row.Source_After.Letters, row.Source_After.Cursor,
                          row.Source_After.Extra));
    if (!row.Same_List) {
      EXPECT_TRUE(Has_State(target, row.Target_After.Letters, row.Target_After.Cursor,
                            row.Target_After.Extra));
    }
    // A source left without items must pass the check for an empty list as well. This reads the
    // first character of Letters, so every row has to give Source_After.
    if (row.Source_After.Letters[0] == '\0') {
      EXPECT_TRUE(Is_Empty_List(source));
    }
  }
}

// ---- Move of one item ----

TEST_F(String_Lists_Editing, Moving_One_Item_Shortens_One_List_And_Lengthens_The_Other) {
  L::List source;
  L::List target;
  Fill(source, "abc", 2, 3);
  Fill(target, "xy", 1, 0);
  // Takes b, the item before Cursor. Both source positions lie behind b, so they drop from 2 and 3
  // to 1 and 2.
  L::Move(target, source, L::Rear, L::Cursor, L::Previous, false);
  EXPECT_TRUE(Has_State(source, "ac", 1, 2));
  EXPECT_TRUE(Has_State(target, "xyb", 1, 0));
  // Circular lets Rear toward Next reach the first item, a. It goes in at the target's Cursor,
  // which moves from 1 to 2 to stand behind it.
  L::Move(target, source, L::Cursor, L::Rear, L::Next, true);
  EXPECT_TRUE(Has_State(source, "c", 0, 1));
  EXPECT_TRUE(Has_State(target, "xayb", 2, 0));
}

TEST_F(String_Lists_Editing, Moving_One_Item_Within_A_List) {
  L::List list;
  Fill(list, "abc", 0, 3);
  L::Move(list, list, L::Cursor, L::Front, L::Next, false);  // one gap: nothing
  EXPECT_TRUE(Has_State(list, "abc", 0, 3));
  // Extra_Cursor stands at the rear gap, 3. It loses a from before it and does not get it back,
  // because an item inserted at Rear goes behind a movable position there, so it ends at 2.
  L::Move(list, list, L::Rear, L::Front, L::Next, false);
  EXPECT_TRUE(Has_State(list, "bca", 0, 2));
  // Takes c from before Extra_Cursor and puts it at the front. That position loses one item and
  // gains one, so it stays at 2, while Cursor stays at the front gap, before c.
  L::Move(list, list, L::Front, L::Extra_Cursor, L::Previous, false);
  EXPECT_TRUE(Has_State(list, "cba", 0, 2));
  // Where and From at one gap come first: nothing happens, even where From
  // has no neighbour on the Toward side.
  L::Set_Cursor(list, 3, L::Front, L::Next, false, L::Extra_Cursor);
  L::Move(list, list, L::Extra_Cursor, L::Rear, L::Next, false);
  EXPECT_TRUE(Has_State(list, "cba", 0, 3));
  // Cursor is at gap 0 and Rear at gap 3, so the rule for a shared gap does not apply, and the
  // lack of an item after Rear is an error.
  EXPECT_THROW(L::Move(list, list, L::Cursor, L::Rear, L::Next, false), L::Missing_Item_Error);
  EXPECT_TRUE(Has_State(list, "cba", 0, 3));
}

TEST_F(String_Lists_Editing, Moving_A_Missing_Item_Changes_Nothing) {
  L::List empty;
  L::List list;
  Fill(list, "ab", 2, 0);
  // Circular does not help in an empty list: the ring has no item to wrap to.
  EXPECT_THROW(L::Move(list, empty, L::Rear, L::Front, L::Next, true), L::Missing_Item_Error);
  // Cursor 2 is the rear gap of "ab", so without Circular no item follows it.
  EXPECT_THROW(L::Move(empty, list, L::Rear, L::Cursor, L::Next, false), L::Missing_Item_Error);
  EXPECT_TRUE(Is_Empty_List(empty));
  EXPECT_TRUE(Has_State(list, "ab", 2, 0));
}

// ---- Assign, Set, Remove with an item ----

TEST_F(String_Lists_Editing, Assign_Copies_Item_By_Item_And_Resets_The_Target_Positions) {
  L::List source;
  L::List target;
  Fill(source, "abc", 2, 3);
  Fill(target, "xyzw", 4, 1);
  // Sets both target positions to 0, wherever they stood before; the source keeps its own.
  L::Assign(target, source);
  EXPECT_TRUE(Has_State(target, "abc", 0, 0));
  EXPECT_TRUE(Has_State(source, "abc", 2, 3));
  // The two lists must share no cells: growing the target may not show in the source.
  L::Insert(target, "d", L::Rear);
  EXPECT_TRUE(Has_State(source, "abc", 2, 3));

  // Assigning a list to itself changes nothing, so here the positions are not reset. Emptying the
  // target before reading the source would lose every item.
  L::Assign(source, source);
  EXPECT_TRUE(Has_State(source, "abc", 2, 3));

  L::List empty;
  L::Assign(target, empty);
  EXPECT_TRUE(Is_Empty_List(target));
  // Repeated so that a target that is already empty is covered too.
  L::Assign(target, empty);
  EXPECT_TRUE(Is_Empty_List(target));
}

TEST_F(String_Lists_Editing, Set_Replaces_The_Neighbour_And_Moves_Nothing) {
  L::List list;
  Fill(list, "abc", 1, 3);
  L::Set(list, "x", L::Cursor, L::Next, false);
  // Extra_Cursor 3 is the rear gap, so toward Next the ring wraps to the first item and a becomes
  // y. The same call without Circular finds no item and throws.
  L::Set(list, "y", L::Extra_Cursor, L::Next, true);
  EXPECT_TRUE(Has_State(list, "yxc", 1, 3));
  EXPECT_THROW(L::Set(list, "z", L::Extra_Cursor, L::Next, false), L::Missing_Item_Error);
  EXPECT_TRUE(Has_State(list, "yxc", 1, 3));
  L::List empty;
  EXPECT_THROW(L::Set(empty, "z", L::Front, L::Next, true), L::Missing_Item_Error);
}

TEST_F(String_Lists_Editing, Remove_With_An_Item_Hands_It_Over_Or_Changes_Nothing) {
  L::List list;
  Fill(list, "abc", 1, 3);
  // A marker value: a Remove that fails must not write to the out parameter, not even to clear it.
  std::string item = "unchanged";
  EXPECT_THROW(L::Remove(list, item, L::Front, L::Previous, false), L::Missing_Item_Error);
  EXPECT_EQ(item, "unchanged");
  EXPECT_TRUE(Has_State(list, "abc", 1, 3));
  // The removed a stood before both positions, which drop from 1 and 3 to 0 and 2.
  L::Remove(list, item, L::Cursor, L::Previous, false);
  EXPECT_EQ(item, "a");
  EXPECT_TRUE(Has_State(list, "bc", 0, 2));
  // From Front toward Previous the ring leads to the last item, c. Extra_Cursor stood behind it
  // and drops to 1; Cursor, at the front, stays.
  L::Remove(list, item, L::Front, L::Previous, true);
  EXPECT_EQ(item, "c");
  EXPECT_TRUE(Has_State(list, "b", 0, 1));
}

// ---- Swap ----

struct Swap_Case {
  const char* Name;
  List_Setup Before;
  // Each item is named by a gap and a side. One gap can name two items, as Cursor 2 of "abcd"
  // names b and c, and two gaps can name one item, as Cursor 1 toward Next and Extra_Cursor 2
  // toward Previous both name b.
  L::Position Where_1;
  L::Direction Toward_1;
  L::Position Where_2;
  L::Direction Toward_2;
  // Applies to both items. With Cursor 0 and Extra_Cursor 4 in "abcd", toward Previous from Cursor
  // is d and toward Next from Extra_Cursor is a.
  bool Circular;
  // Repeats the Index values of Before in every row: a swap changes which items stand before a
  // gap, but not how many.
  Outcome After;
};

// Rows stay one case to a line pair, aligned by hand.
// clang-format off
const Swap_Case Swap_Cases[] = {
    {"the first and the last of three", {"abc", 1, 2}, L::Front, L::Next, L::Rear, L::Previous,
     false, {"cba", 1, 2}},
    {"two neighbours, Cursor between them", {"abcd", 2, 0}, L::Cursor, L::Previous, L::Cursor,
     L::Next, false, {"acbd", 2, 0}},
    {"two neighbours given in the other order", {"abcd", 2, 3}, L::Extra_Cursor, L::Previous,
     L::Cursor, L::Previous, false, {"acbd", 2, 3}},
    {"the two front items", {"abcd", 1, 2}, L::Front, L::Next, L::Cursor, L::Next, false,
     {"bacd", 1, 2}},
    {"the two rear items", {"abcd", 3, 4}, L::Rear, L::Previous, L::Cursor, L::Previous, false,
     {"abdc", 3, 4}},
    {"an item with itself", {"abcd", 1, 2}, L::Cursor, L::Next, L::Extra_Cursor, L::Previous,
     false, {"abcd", 1, 2}},
    {"round the ring: the last and the first", {"abcd", 0, 4}, L::Cursor, L::Previous,
     L::Extra_Cursor, L::Next, true, {"dbca", 0, 4}},
    {"one item between the two", {"abcde", 1, 4}, L::Cursor, L::Next, L::Extra_Cursor,
     L::Previous, false, {"adcbe", 1, 4}},
    {"a list of two", {"ab", 1, 2}, L::Front, L::Next, L::Rear, L::Previous, false, {"ba", 1, 2}},
};
// clang-format on

TEST_F(String_Lists_Editing, Swap_Relinks_Two_Cells_And_Keeps_Every_Index) {
  for (const Swap_Case& row : Swap_Cases) {
    SCOPED_TRACE(row.Name);
    L::List list;
    Fill(list, row.Before.Letters, row.Before.Cursor, row.Before.Extra);
    L::Swap(list, row.Where_1, row.Toward_1, row.Where_2, row.Toward_2, row.Circular);
    EXPECT_TRUE(Has_State(list, row.After.Letters, row.After.Cursor, row.After.Extra));
  }
}

TEST_F(String_Lists_Editing, Swap_With_A_Missing_Item_Changes_Nothing) {
  L::List list;
  Fill(list, "abc", 3, 0);
  // Here the first item exists and the second is missing; in the next call it is the other way
  // round. Both have to be found before either is touched, or the list would be left half changed.
  EXPECT_THROW(L::Swap(list, L::Front, L::Next, L::Cursor, L::Next, false), L::Missing_Item_Error);
  EXPECT_THROW(L::Swap(list, L::Extra_Cursor, L::Previous, L::Rear, L::Previous, false),
               L::Missing_Item_Error);
  EXPECT_TRUE(Has_State(list, "abc", 3, 0));
  L::List empty;
  EXPECT_THROW(L::Swap(empty, L::Front, L::Next, L::Rear, L::Previous, true),
               L::Missing_Item_Error);
}

// ---- Number, Is_Present, = ----

TEST_F(String_Lists_Editing, Number_Counts_On_The_Toward_Side_Or_Round_The_Ring) {
  // Cursor 2 stands between the two b items of "abcbd", so each side holds one. With Circular the
  // count covers the whole ring from any gap, hence 2 even from Rear toward Next.
  struct Row {
    L::Position From;
    L::Direction Toward;
    bool Circular;
    int Expected;
  };
  const Row rows[] = {
      {L::Front, L::Next, false, 2},
      {L::Front, L::Previous, false, 0},
      {L::Front, L::Previous, true, 2},
      {L::Cursor, L::Next, false, 1},
      {L::Cursor, L::Previous, false, 1},
      {L::Cursor, L::Next, true, 2},
      {L::Rear, L::Next, false, 0},
      {L::Rear, L::Next, true, 2},
      {L::Extra_Cursor, L::Previous, true, 2},
  };
  L::List list;
  Fill(list, "abcbd", 2, 5);
  for (const Row& row : rows) {
    EXPECT_EQ(L::Number(list, "b", row.From, row.Toward, row.Circular), row.Expected);
  }
  EXPECT_EQ(L::Number(list, "B", L::Front, L::Next, true), 0);
  L::List empty;
  EXPECT_EQ(L::Number(empty, "b", L::Front, L::Next, true), 0);
}

TEST_F(String_Lists_Editing, Is_Present_Finds_Exactly_Equal_Items) {
  L::List list;
  Fill(list, "abc");
  EXPECT_TRUE(L::Is_Present(list, "c"));
  EXPECT_FALSE(L::Is_Present(list, "C"));
  // The letters a and b are two neighbouring items, and a search does not join them.
  EXPECT_FALSE(L::Is_Present(list, "ab"));
  L::List empty;
  EXPECT_FALSE(L::Is_Present(empty, ""));
}

TEST_F(String_Lists_Editing, Equality_Compares_Items_And_Not_Positions) {
  struct Row {
    List_Setup Left;
    List_Setup Right;
    bool Equal;
  };
  const Row rows[] = {
      {{"", 0, 0}, {"", 0, 0}, true},         {{"abc", 0, 1}, {"abc", 3, 2}, true},
      {{"abc", 0, 0}, {"abcd", 0, 0}, false}, {{"abcd", 0, 0}, {"abc", 0, 0}, false},
      {{"abc", 0, 0}, {"abd", 0, 0}, false},  {{"abc", 0, 0}, {"aBc", 0, 0}, false},
      {{"", 0, 0}, {"a", 0, 0}, false},
  };
  for (const Row& row : rows) {
    L::List left;
    L::List right;
    Fill(left, row.Left.Letters, row.Left.Cursor, row.Left.Extra);
    Fill(right, row.Right.Letters, row.Right.Cursor, row.Right.Extra);
    EXPECT_EQ(left == right, row.Equal) << row.Left.Letters << " = " << row.Right.Letters;
    // Asked both ways because a comparison that stops at the end of one list could take "abc" and
    // "abcd" for equal in one order only.
    EXPECT_EQ(right == left, row.Equal) << row.Right.Letters << " = " << row.Left.Letters;
  }
}

// ---- Cursor_Position ----

TEST_F(String_Lists_Editing, Cursor_Position_Counts_Steps_From_An_End_Or_A_Movable_Position) {
  // From an end the wrap is not counted: Rear toward Next reaches Cursor in 1 step, just as Front
  // does. From a movable position it is: Extra_Cursor toward Next passes 5, 0 and 1, which makes
  // 3.
  struct Row {
    L::Position From;
    L::Direction Toward;
    L::Movable_Position Which;
    int Expected;
  };
  // "abcde" with Cursor after a (1) and Extra_Cursor after d (4). Round the
  // ring the wrap between the end gaps counts as a step.
  const Row rows[] = {
      {L::Front, L::Next, L::Cursor, 1},
      {L::Rear, L::Next, L::Cursor, 1},
      {L::Front, L::Previous, L::Cursor, 4},
      {L::Rear, L::Previous, L::Extra_Cursor, 1},
      {L::Cursor, L::Next, L::Extra_Cursor, 3},
      {L::Extra_Cursor, L::Next, L::Cursor, 3},
      {L::Cursor, L::Previous, L::Extra_Cursor, 3},
      {L::Extra_Cursor, L::Previous, L::Cursor, 3},
      {L::Cursor, L::Next, L::Cursor, 0},
      {L::Extra_Cursor, L::Previous, L::Extra_Cursor, 0},
  };
  L::List list;
  Fill(list, "abcde", 1, 4);
  for (const Row& row : rows) {
    EXPECT_EQ(L::Cursor_Position(list, row.From, row.Toward, row.Which), row.Expected);
  }
  L::Set_Cursor(list, 3, L::Front, L::Next, false, L::Cursor);
  EXPECT_EQ(L::Cursor_Position(list, L::Cursor, L::Next, L::Extra_Cursor), 1);
  // The way back passes 2, 1 and 0, wraps to 5 and ends at 4: five steps. With the one step toward
  // Next that makes 6, the number of gaps around five items.
  EXPECT_EQ(L::Cursor_Position(list, L::Cursor, L::Previous, L::Extra_Cursor), 5);
  L::List empty;
  // An empty list has a single gap, so both positions share it and the distance is 0 even toward
  // Previous.
  EXPECT_EQ(L::Cursor_Position(empty, L::Cursor, L::Previous, L::Extra_Cursor), 0);
}

TEST_F(String_Lists_Editing, Cursor_Position_Tells_Which_Way_And_How_Far) {
  struct Row {
    L::Position From;
    L::Movable_Position Which;
    L::Direction Toward;
    int Count;
  };
  const Row rows[] = {
      {L::Front, L::Cursor, L::Next, 1},
      {L::Rear, L::Cursor, L::Previous, 4},
      {L::Front, L::Extra_Cursor, L::Next, 4},
      {L::Cursor, L::Extra_Cursor, L::Next, 3},
      {L::Extra_Cursor, L::Cursor, L::Previous, 3},
      {L::Cursor, L::Cursor, L::Previous, 0},
  };
  L::List list;
  Fill(list, "abcde", 1, 4);
  for (const Row& row : rows) {
    // Given no direction, the call answers with the straight way and not a shorter one round the
    // ring: Front to Extra_Cursor is 4 toward Next, although the wrap would bring it within reach
    // of the rear.
    const L::Cursor_Distance distance = L::Cursor_Position(list, row.From, row.Which);
    EXPECT_EQ(distance.Toward, row.Toward);
    EXPECT_EQ(distance.Count, row.Count);
  }
  // Puts Cursor on the gap of Extra_Cursor. Between movable positions a distance of 0 is reported
  // as Previous, whereas from Rear in the empty list below it is reported as Next.
  L::Set_Cursor(list, 4, L::Front, L::Next, false, L::Cursor);
  const L::Cursor_Distance together = L::Cursor_Position(list, L::Cursor, L::Extra_Cursor);
  EXPECT_EQ(together.Toward, L::Previous);
  EXPECT_EQ(together.Count, 0);
  L::List empty;
  const L::Cursor_Distance none = L::Cursor_Position(empty, L::Rear, L::Cursor);
  EXPECT_EQ(none.Toward, L::Next);
  EXPECT_EQ(none.Count, 0);
}

}  // namespace
}  // namespace Tessaro
