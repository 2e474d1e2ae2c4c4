// Long random sequences of every list operation, each checked against the
// plain model of list_model.hpp after every step.

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>

#include "tests/lists/list_steps.hpp"

namespace Tessaro {
namespace {

using namespace List_Model;

// Insertions come more often than anything else, so that lists grow and the
// range operations have material.
const Operation Operations[] = {
    Operation::Insert,
    Operation::Insert,
    Operation::Insert,
    Operation::Insert,
    Operation::Remove,
    Operation::Remove,
    Operation::Get,
    Operation::Set_Cursor,
    Operation::Set_Cursor,
    Operation::Set_Cursor_At_Front,
    Operation::Move_Cursor_To_Next,
    Operation::Find_And_Set_Cursor,
    Operation::Destroy,
    Operation::Set_Max_Free_List_Size,
    Operation::Assign,
    Operation::Copy,
    Operation::Copy,
    Operation::Set,
    Operation::Remove_Item,
    Operation::Swap,
    Operation::Move_One,
    Operation::Move_One,
    Operation::Move_Range,
    Operation::Move_Range,
    Operation::Move_Range,
    Operation::Number,
    Operation::Is_Present,
    Operation::Equal,
    Operation::Cursor_Position_Toward,
    Operation::Cursor_Position,
};

const Position All_Positions[] = {Position::Front, Position::Rear, Position::Cursor,
                                  Position::Extra_Cursor};
// So few values make duplicates frequent. "a" and "A" differ only in case, and the empty string
// has to work as an ordinary item.
const char* const Values[] = {"a", "b", "c", "A", ""};

class String_Lists_Model : public ::testing::TestWithParam<unsigned> {
protected:
  // The limit is set without naming a list, and the steps change it at random, so it is put back
  // to 0 before and after each seed.
  void SetUp() override { L::Set_Max_Free_List_Size(0); }
  void TearDown() override { L::Set_Max_Free_List_Size(0); }
};

TEST_P(String_Lists_Model, Every_Operation_Agrees_With_The_Model_After_Every_Step) {
  // The standard fixes the output of mt19937, and pick reduces it with a plain remainder, so a
  // seed gives the same draws with any standard library. Adding, removing or reordering a pick
  // changes every sequence.
  std::mt19937 random(GetParam());
  const auto pick = [&random](int choices) {
    return static_cast<int>(random() % static_cast<unsigned>(choices));
  };
  L::List lists[2];
  Model model;
  for (int step_number = 0; step_number < 4000; ++step_number) {
    Step step;
    // First and Second are drawn independently, so about half the steps name one list twice.
    step.First = pick(2);
    step.Second = pick(2);
    step.Where = All_Positions[pick(4)];
    step.From = All_Positions[pick(4)];
    step.To = All_Positions[pick(4)];
    step.Toward = pick(2) == 0 ? Direction::Previous : Direction::Next;
    step.Toward_2 = pick(2) == 0 ? Direction::Previous : Direction::Next;
    step.Circular = pick(2) == 0;
    step.Extra = pick(2) == 1;
    step.Value = Values[pick(5)];
    step.Operation = Operations[pick(static_cast<int>(std::size(Operations)))];
    const int n = model.Lists[step.First].Size();
    const int kind = pick(8);
    // One draw in eight gives -1 or -2 and one gives 2n to 2n + 2; the others give 0 to n + 1.
    // With n = 3 that is 6 to 8 and 0 to 4, so counts just past the end come up often.
    step.Count = kind == 0 ? -1 - pick(2) : kind == 1 ? 2 * n + pick(3) : pick(n + 2);
    step.Free_Size = static_cast<std::size_t>(pick(5));
    // Replaces the drawn operation once the list holds more than 24 items, which keeps it from
    // growing without limit.
    if (n > 24) step.Operation = Operation::Destroy;
    // Stops at the first disagreement, since later steps would only repeat it. The message gives
    // the seed and step needed to reach it again.
    ASSERT_EQ(Run_Step(lists, model, step), "")
        << "seed " << GetParam() << ", step " << step_number << ": " << Describe(step);
  }
  // The sequences reach every reason a range move goes through a copy.
  EXPECT_GT(model.Moves_Through_Copy_Between, 0);
  EXPECT_GT(model.Moves_Through_Copy_Taking_Back, 0);
  // The counters belong to this run's model, so each seed has to reach all three cases by itself.
  // A change to the operation table or the draws can fail here although the lists are right.
  EXPECT_GT(model.Moves_Of_A_Whole_List, 0);
}

INSTANTIATE_TEST_SUITE_P(Fixed_Seeds, String_Lists_Model,
                         ::testing::Values(1u, 2u, 3u, 5u, 8u, 13u, 21u, 34u, 55u, 89u, 144u,
                                           233u));

}  // namespace
}  // namespace Tessaro
