// Every list operation that may allocate, run again and again with its first,
// second, third ... allocation failing until it gets through: each failure
// must leave both lists, and the cells kept on the free list, as they were.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "lists/list_checks.hpp"
#include "lists/string_lists.hpp"

namespace {

// The number of allocations until one fails, counted down while it is above
// 0; 0 lets every allocation through.
long Allocations_Until_Failure = 0;

}  // namespace

void* operator new(std::size_t size) {
  if (Allocations_Until_Failure > 0 && --Allocations_Until_Failure == 0) throw std::bad_alloc();
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}

void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }

namespace Tessaro {
namespace {

using List_Checks::Inspect_Lists;
using L = String_Lists;

// Items too long to be held inside a string, so that every copy allocates.
std::string Long_Item(char letter) { return std::string(24, letter); }

void Fill_Long(L::List& list, const std::string& letters, int cursor, int extra) {
  for (const char letter : letters) L::Insert(list, Long_Item(letter), L::Rear);
  L::Set_Cursor(list, cursor, L::Front, L::Next, false, L::Cursor);
  L::Set_Cursor(list, extra, L::Front, L::Next, false, L::Extra_Cursor);
}

struct State {
  std::vector<std::string> First_Items;
  std::vector<std::string> Second_Items;
  std::vector<int> Indexes;  // Cursor and Extra_Cursor of both lists
  std::size_t Kept_Cells;

  friend bool operator==(const State&, const State&) = default;
};

State State_Of(const L::List& first, const L::List& second) {
  State state{
      Inspect_Lists::Items(first), Inspect_Lists::Items(second), {}, L::Get_Free_List_Size()};
  for (const L::List* list : {&first, &second}) {
    EXPECT_TRUE(Inspect_Lists::Is_Well_Formed(*list));
    for (const L::Movable_Position which : {L::Cursor, L::Extra_Cursor}) {
      state.Indexes.push_back(Inspect_Lists::Inspect(*list, which).Index);
    }
  }
  return state;
}

struct Operation_Case {
  const char* Name;
  bool Allocates;  // false: the operation relinks cells and never allocates
  std::function<void(L::List& first, L::List& second)> Run;
};

const std::string Item_X = Long_Item('x');
// Longer than every item already in the lists, so that no string has room.
const std::string Longer_Item(48, 'y');

const Operation_Case Operation_Cases[] = {
    {"Insert at a movable position", true,
     [](L::List& first, L::List&) { L::Insert(first, Item_X, L::Cursor); }},
    {"Assign", true, [](L::List& first, L::List& second) { L::Assign(first, second); }},
    {"Copy into another list at Cursor", true,
     [](L::List& first, L::List& second) {
       L::Copy(first, second, L::Cursor, L::Front, L::Next, L::Rear, false);
     }},
    {"Copy into its own range", true,
     [](L::List& first, L::List&) {
       L::Copy(first, first, L::Cursor, L::Front, L::Next, L::Rear, false);
     }},
    {"Copy round the ring to Front", true,
     [](L::List& first, L::List& second) {
       L::Copy(first, second, L::Front, L::Extra_Cursor, L::Previous, L::Extra_Cursor, true);
     }},
    {"Set", true,
     [](L::List& first, L::List&) { L::Set(first, Longer_Item, L::Front, L::Next, false); }},
    {"Remove with an item", true,
     [](L::List& first, L::List&) {
       std::string item;
       L::Remove(first, item, L::Cursor, L::Next, false);
     }},
    {"Move of one item to another list", false,
     [](L::List& first, L::List& second) {
       L::Move(first, second, L::Cursor, L::Front, L::Next, false);
     }},
    {"Move of one item within a list", false,
     [](L::List& first, L::List&) {
       L::Move(first, first, L::Front, L::Rear, L::Previous, false);
     }},
    {"range Move to another list", false,
     [](L::List& first, L::List& second) {
       L::Move(first, second, L::Rear, L::Cursor, L::Front, L::Next, false);
     }},
    {"range Move through a temporary list", false,
     [](L::List& first, L::List&) {
       L::Move(first, first, L::Front, L::Cursor, L::Rear, L::Previous, false);
     }},
};

class String_Lists_Allocation : public ::testing::TestWithParam<std::size_t> {
protected:
  void SetUp() override { L::Set_Max_Free_List_Size(GetParam()); }
  void TearDown() override { L::Set_Max_Free_List_Size(0); }

  // "abcd" with Cursor after b and Extra_Cursor after c, and "efg" with
  // Cursor after e and Extra_Cursor at the rear; cells with short items
  // kept on the free list, where it may keep any, so that taking one over
  // still allocates for its new item.
  void Set_Up_Lists(L::List& first, L::List& second) {
    L::Destroy(first);
    L::Destroy(second);
    Fill_Long(first, "abcd", 2, 3);
    Fill_Long(second, "efg", 1, 3);
    L::List short_items;
    for (const char* item : {"1", "2", "3"}) L::Insert(short_items, item, L::Rear);
  }
};

TEST_P(String_Lists_Allocation, A_Failed_Allocation_Leaves_The_Lists_As_They_Were) {
  for (const Operation_Case& row : Operation_Cases) {
    SCOPED_TRACE(row.Name);
    L::List first;
    L::List second;
    Set_Up_Lists(first, second);
    row.Run(first, second);
    const State done = State_Of(first, second);

    int failures = 0;
    for (long failing = 1;; ++failing) {
      Set_Up_Lists(first, second);
      const State before = State_Of(first, second);
      Allocations_Until_Failure = failing;
      try {
        row.Run(first, second);
        Allocations_Until_Failure = 0;
        EXPECT_EQ(State_Of(first, second), done);
        break;
      } catch (const std::bad_alloc&) {
        Allocations_Until_Failure = 0;
        ++failures;
        ASSERT_EQ(State_Of(first, second), before) << "allocation " << failing << " failed";
      }
    }
    if (!row.Allocates) {
      EXPECT_EQ(failures, 0);
    } else if (GetParam() == 0) {
      EXPECT_GT(failures, 0);
    }
  }
}

// Without cells kept every insertion allocates a cell and its item; with
// some kept, a cell is taken over and only its item allocates.
INSTANTIATE_TEST_SUITE_P(Free_List_Maximum, String_Lists_Allocation, ::testing::Values(0u, 4u));

}  // namespace
}  // namespace Tessaro
