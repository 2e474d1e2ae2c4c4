// Long random sequences of every list operation, each checked against a small
// model: a vector of items and the two movable positions as numbers of items
// before them. In the model every insertion at gap g moves each position
// behind g one on (and a movable position inserted at moves behind the new
// item); every removal of item r moves each position behind r one back. That is
// the whole of cursor maintenance, so a wrong case in the list shows up here.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "lists/string_lists.hpp"

namespace Tessaro {
namespace {

using L = String_Lists;
using Position = L::Position;
using Direction = L::Direction;

// ---- The model ----

// Each item carries an identity so that a move can be followed.
struct Model_Item {
  int Id;
  std::string Value;
};

struct Model_List {
  std::vector<Model_Item> Items;
  int Cursor = 0;
  int Extra = 0;

  int Size() const { return static_cast<int>(Items.size()); }
};

enum class Outcome { Done, Missing_Item, Cursor_Fault };

struct Model {
  Model_List Lists[2];
  std::size_t Free = 0;
  std::size_t Max = 0;
  int Last_Id = 0;
  std::string Anomaly;  // a range move that taken literally goes astray
  int Moves_Through_Copy_Between = 0;
  int Moves_Through_Copy_Taking_Back = 0;
};

const Position Movables[] = {Position::Cursor, Position::Extra_Cursor};

Model_Item New_Item(Model& model, const std::string& value) { return {++model.Last_Id, value}; }

int& Movable(Model_List& list, Position which) {
  return which == Position::Cursor ? list.Cursor : list.Extra;
}

int Gap_Of(const Model_List& list, Position where) {
  if (list.Items.empty()) return 0;
  switch (where) {
    case Position::Front:
      return 0;
    case Position::Rear:
      return list.Size();
    case Position::Cursor:
      return list.Cursor;
    case Position::Extra_Cursor:
      return list.Extra;
  }
  return 0;
}

Direction Other(Direction toward) {
  return toward == Direction::Next ? Direction::Previous : Direction::Next;
}

std::optional<int> Neighbour(const Model_List& list, Position where, Direction toward,
                             bool circular) {
  const int n = list.Size();
  if (n == 0) return std::nullopt;
  const int gap = Gap_Of(list, where);
  if (toward == Direction::Next) {
    if (gap < n) return gap;
    return circular ? std::optional<int>(0) : std::nullopt;
  }
  if (gap > 0) return gap - 1;
  return circular ? std::optional<int>(n - 1) : std::nullopt;
}

// One step over the ring of n + 1 gaps (or along the line without circular).
bool Step(int n, int& gap, Direction toward, bool circular) {
  if (n == 0) return false;
  if (toward == Direction::Next) {
    if (gap < n) {
      ++gap;
    } else if (circular) {
      gap = 0;
    } else {
      return false;
    }
  } else {
    if (gap > 0) {
      --gap;
    } else if (circular) {
      gap = n;
    } else {
      return false;
    }
  }
  return true;
}

void Allocate(Model& model) {
  if (model.Free > 0) --model.Free;
}

void Release(Model& model) {
  if (model.Free < model.Max) ++model.Free;
}

void Insert(Model& model, Model_List& list, const Model_Item& item, Position where) {
  Allocate(model);
  if (list.Items.empty()) {
    list.Items = {item};
    list.Cursor = 0;
    list.Extra = 0;
    return;
  }
  const int gap = Gap_Of(list, where);
  list.Items.insert(list.Items.begin() + gap, item);
  for (const Position which : Movables) {
    int& position = Movable(list, which);
    if (which == where) {
      position = gap + 1;
    } else if (position > gap) {
      ++position;
    }
  }
}

std::optional<Model_Item> Remove(Model& model, Model_List& list, Position where, Direction toward,
                                 bool circular) {
  const std::optional<int> index = Neighbour(list, where, toward, circular);
  if (!index) return std::nullopt;
  const Model_Item item = list.Items[static_cast<std::size_t>(*index)];
  list.Items.erase(list.Items.begin() + *index);
  for (const Position which : Movables) {
    int& position = Movable(list, which);
    if (position > *index) --position;
  }
  Release(model);
  return item;
}

void Destroy(Model& model, Model_List& list) {
  for (std::size_t cell = 0; cell < list.Items.size(); ++cell) Release(model);
  list = Model_List{};
}

Outcome Set_Cursor(Model_List& list, int count, Position from, Direction toward, bool circular,
                   Position which) {
  const int n = list.Size();
  if (count < 0) return Outcome::Cursor_Fault;
  if (n == 0) return count == 0 ? Outcome::Done : Outcome::Cursor_Fault;
  int gap = Gap_Of(list, from);
  const int steps = circular ? count % n : count;
  for (int step = 0; step < steps; ++step) {
    if (!Step(n, gap, toward, circular)) return Outcome::Cursor_Fault;
  }
  Movable(list, which) = gap;
  return Outcome::Done;
}

bool Find(Model_List& list, const std::string& value, Position from, Direction toward,
          bool circular, Position which) {
  const int n = list.Size();
  std::optional<int> start = Neighbour(list, from, toward, circular);
  if (!start) return false;
  int index = *start;
  for (int looked_at = 0; looked_at < n; ++looked_at) {
    if (list.Items[static_cast<std::size_t>(index)].Value == value) {
      Movable(list, which) = toward == Direction::Next ? index : index + 1;
      return true;
    }
    if (toward == Direction::Next) {
      if (++index == n) {
        if (!circular) return false;
        index = 0;
      }
    } else {
      if (index == 0) {
        if (!circular) return false;
        index = n - 1;
      } else {
        --index;
      }
    }
  }
  return false;
}

// The item numbers passed over from gap a toward toward until gap b.
std::vector<int> Range(int n, int a, int b, Direction toward, bool circular) {
  std::vector<int> passed;
  int gap = a;
  for (int steps = 0; steps <= n; ++steps) {
    const int before = gap;
    if (!Step(n, gap, toward, circular)) break;
    if (toward == Direction::Next && gap == before + 1) passed.push_back(before);
    if (toward == Direction::Previous && gap == before - 1) passed.push_back(gap);
    if (gap == b) break;
  }
  return passed;
}

bool Is_Between(int n, int a, int b, int point, Direction toward, bool circular) {
  int gap = a;
  for (int steps = 0; steps <= n; ++steps) {
    if (!Step(n, gap, toward, circular)) return false;
    if (gap == point) return true;
    if (gap == b) return false;
  }
  return false;
}

// The early returns shared by Copy and the range Move, and their choice of
// direction; false when there is nothing to do.
bool Range_Prelude(const Model_List& source, Position from, Position to, Direction& toward,
                   bool circular) {
  const int n = source.Size();
  if (n == 0) return false;
  const int a = Gap_Of(source, from);
  const int b = Gap_Of(source, to);
  if (!circular && a == b) return false;
  if (circular) {
    const bool holds_no_item = toward == Direction::Next ? a == n && b == 0 : a == 0 && b == n;
    return !holds_no_item;
  }
  toward = a < b ? Direction::Next : Direction::Previous;
  return true;
}

void Copy(Model& model, int target, int source, Position where, Position from, Direction toward,
          Position to, bool circular) {
  Model_List& from_list = model.Lists[source];
  if (!Range_Prelude(from_list, from, to, toward, circular)) return;
  const int n = from_list.Size();
  const int a = Gap_Of(from_list, from);
  const int b = Gap_Of(from_list, to);
  std::vector<std::string> values;
  for (const int index : Range(n, a, b, toward, circular)) {
    values.push_back(from_list.Items[static_cast<std::size_t>(index)].Value);
  }
  const bool through_copy =
      target == source && Is_Between(n, a, b, Gap_Of(from_list, where), toward, circular);
  if (through_copy) {
    for (std::size_t cell = 0; cell < values.size(); ++cell) Allocate(model);
  }
  if (where == Position::Front) std::reverse(values.begin(), values.end());
  for (const std::string& value : values) {
    Insert(model, model.Lists[target], New_Item(model, value), where);
  }
  if (through_copy) {
    for (std::size_t cell = 0; cell < values.size(); ++cell) Release(model);
  }
}

Outcome Move_One(Model& model, int target, int source, Position where, Position from,
                 Direction toward, bool circular) {
  Model_List& from_list = model.Lists[source];
  if (from_list.Items.empty()) return Outcome::Missing_Item;
  if (target == source && Gap_Of(from_list, where) == Gap_Of(from_list, from)) {
    return Outcome::Done;
  }
  const std::optional<Model_Item> item = Remove(model, from_list, from, toward, circular);
  if (!item) return Outcome::Missing_Item;
  Insert(model, model.Lists[target], *item, where);
  return Outcome::Done;
}

enum class Literal_Result { Done, Takes_Back, Strays };

// The range move as written: take the item next to from (next to to, toward
// the other way, when inserting at Front) and insert it at where, until the
// last item of the range has been moved.
Literal_Result Move_Item_By_Item(Model& model, int target, int source, Position to, Position where,
                                 Position from, Direction toward, bool circular,
                                 const std::vector<Model_Item>& range) {
  const bool at_front = where == Position::Front;
  const Position take_at = at_front ? to : from;
  const Direction take_toward = at_front ? Other(toward) : toward;
  const int last_id = at_front ? range.front().Id : range.back().Id;
  std::set<int> range_ids;
  for (const Model_Item& item : range) range_ids.insert(item.Id);
  std::set<int> moved;
  while (true) {
    const std::optional<Model_Item> item =
        Remove(model, model.Lists[source], take_at, take_toward, circular);
    if (!item || range_ids.count(item->Id) == 0) return Literal_Result::Strays;
    if (moved.count(item->Id) != 0) return Literal_Result::Takes_Back;
    moved.insert(item->Id);
    Insert(model, model.Lists[target], *item, where);
    if (item->Id == last_id) {
      return moved.size() == range.size() ? Literal_Result::Done : Literal_Result::Strays;
    }
  }
}

// Copy the range to a temporary list, remove it from the list, then move the
// temporary list's items in, from its front (from its rear at Front).
void Move_Through_Copy(Model& model, int list, Position where, Position from, Direction toward,
                       bool circular, const std::vector<Model_Item>& range) {
  Model_List& the_list = model.Lists[list];
  for (std::size_t cell = 0; cell < range.size(); ++cell) Allocate(model);
  for (const Model_Item& expected : range) {
    const std::optional<Model_Item> removed = Remove(model, the_list, from, toward, circular);
    if (!removed || removed->Id != expected.Id) {
      model.Anomaly = "removing the range from the list takes other items";
      return;
    }
  }
  std::vector<Model_Item> temporary = range;
  if (where == Position::Front) std::reverse(temporary.begin(), temporary.end());
  for (const Model_Item& item : temporary) {
    Release(model);
    Insert(model, the_list, New_Item(model, item.Value), where);
  }
}

void Move_Range(Model& model, int target, int source, Position to, Position where, Position from,
                Direction toward, bool circular) {
  Model_List& from_list = model.Lists[source];
  if (!Range_Prelude(from_list, from, to, toward, circular)) return;
  const int n = from_list.Size();
  const int a = Gap_Of(from_list, from);
  const int b = Gap_Of(from_list, to);
  std::vector<Model_Item> range;
  for (const int index : Range(n, a, b, toward, circular)) {
    range.push_back(from_list.Items[static_cast<std::size_t>(index)]);
  }
  if (target == source && Is_Between(n, a, b, Gap_Of(from_list, where), toward, circular)) {
    if (toward == Direction::Next && (!circular || !Is_Between(n, a, b, n, toward, circular))) {
      return;
    }
    ++model.Moves_Through_Copy_Between;
    Move_Through_Copy(model, source, where, from, toward, circular, range);
    return;
  }
  Model trial = model;
  switch (Move_Item_By_Item(trial, target, source, to, where, from, toward, circular, range)) {
    case Literal_Result::Done:
      model = trial;
      return;
    case Literal_Result::Strays:
      model.Anomaly = "the range move takes items outside the range";
      return;
    case Literal_Result::Takes_Back:
      // Item by item the move would never end; it goes through a copy.
      if (target != source) {
        model.Anomaly = "between two lists the range move takes an item back";
        return;
      }
      ++model.Moves_Through_Copy_Taking_Back;
      Move_Through_Copy(model, source, where, from, toward, circular, range);
      return;
  }
}

void Assign(Model& model, int target, int source) {
  if (target == source) return;
  Model_List& target_list = model.Lists[target];
  const Model_List& source_list = model.Lists[source];
  if (target_list.Items.empty() && source_list.Items.empty()) return;
  Destroy(model, target_list);
  for (const Model_Item& item : source_list.Items) {
    Allocate(model);
    target_list.Items.push_back(New_Item(model, item.Value));
  }
}

int Number(const Model_List& list, const std::string& value, Position from, Direction toward,
           bool circular) {
  const int n = list.Size();
  const int gap = Gap_Of(list, from);
  int first = 0;
  int last = n;  // items first .. last - 1 are looked at
  if (!circular) {
    if (toward == Direction::Next) {
      first = gap;
    } else {
      last = gap;
    }
  }
  int found = 0;
  for (int index = first; index < last; ++index) {
    if (list.Items[static_cast<std::size_t>(index)].Value == value) ++found;
  }
  return found;
}

int Cursor_Position(const Model_List& list, Position from, Direction toward, Position which) {
  const int n = list.Size();
  if (n == 0) return 0;
  const int index = Gap_Of(list, which);
  if (from == Position::Front || from == Position::Rear) {
    return toward == Direction::Next ? index : n - index;
  }
  int gap = Gap_Of(list, from);
  int steps = 0;
  while (gap != index) {
    Step(n, gap, toward, true);
    ++steps;
  }
  return steps;
}

L::Cursor_Distance Cursor_Position(const Model_List& list, Position from, Position which) {
  const int n = list.Size();
  if (n == 0) return {Direction::Next, 0};
  const int index = Gap_Of(list, which);
  if (from == Position::Front) return {Direction::Next, index};
  if (from == Position::Rear) return {Direction::Previous, n - index};
  const int start = Gap_Of(list, from);
  if (start < index) return {Direction::Next, index - start};
  return {Direction::Previous, start - index};
}

// ---- Checking the list against the model ----

template <typename Action>
Outcome Outcome_Of(Action action) {
  try {
    action();
    return Outcome::Done;
  } catch (const L::Missing_Item_Error&) {
    return Outcome::Missing_Item;
  } catch (const L::Cursor_Error&) {
    return Outcome::Cursor_Fault;
  }
}

std::optional<std::string> Value_At(const Model_List& list, int index) {
  if (index < 0 || index >= list.Size()) return std::nullopt;
  return list.Items[static_cast<std::size_t>(index)].Value;
}

::testing::AssertionResult Agrees(const L::List& list, const Model_List& model) {
  if (!L::Is_Well_Formed(list)) return ::testing::AssertionFailure() << "list not well formed";
  std::vector<std::string> values;
  for (const Model_Item& item : model.Items) values.push_back(item.Value);
  if (L::Items(list) != values) return ::testing::AssertionFailure() << "items differ";
  if (L::Size(list) != model.Size() || L::Is_Empty(list) != model.Items.empty()) {
    return ::testing::AssertionFailure() << "Size " << L::Size(list) << ", model " << model.Size();
  }
  if (model.Items.empty() && !L::Is_Identical(list, L::Empty_List)) {
    return ::testing::AssertionFailure() << "an empty list differs from Empty_List";
  }
  if (L::Is_Cursor_At_Rear(list) != (model.Cursor == model.Size())) {
    return ::testing::AssertionFailure() << "Is_Cursor_At_Rear differs";
  }
  for (const L::Movable_Position which : {L::Cursor, L::Extra_Cursor}) {
    const int index = which == L::Cursor ? model.Cursor : model.Extra;
    const L::Position_View view = L::Inspect(list, which);
    if (view.Index != index || view.Item_Before != Value_At(model, index - 1) ||
        view.Item_After != Value_At(model, index)) {
      return ::testing::AssertionFailure() << (which == L::Cursor ? "Cursor" : "Extra_Cursor")
                                           << " at " << view.Index << ", model " << index;
    }
  }
  return ::testing::AssertionSuccess();
}

const char* Name(Position where) {
  switch (where) {
    case Position::Front:
      return "Front";
    case Position::Rear:
      return "Rear";
    case Position::Cursor:
      return "Cursor";
    case Position::Extra_Cursor:
      return "Extra_Cursor";
  }
  return "?";
}

const char* Name(Direction toward) { return toward == Direction::Next ? "Next" : "Previous"; }

enum class Operation {
  Insert,
  Remove,
  Get,
  Set_Cursor,
  Set_Cursor_At_Front,
  Move_Cursor_To_Next,
  Find_And_Set_Cursor,
  Destroy,
  Set_Max_Free_List_Size,
  Assign,
  Copy,
  Set,
  Remove_Item,
  Swap,
  Move_One,
  Move_Range,
  Number,
  Is_Present,
  Equal,
  Cursor_Position_Toward,
  Cursor_Position,
};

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
const L::Movable_Position Movable_Positions[] = {L::Cursor, L::Extra_Cursor};
const char* const Values[] = {"a", "b", "c", "A", ""};

class String_Lists_Model : public ::testing::TestWithParam<unsigned> {
protected:
  void SetUp() override { L::Set_Max_Free_List_Size(0); }
  void TearDown() override { L::Set_Max_Free_List_Size(0); }
};

TEST_P(String_Lists_Model, Every_Operation_Agrees_With_The_Model_After_Every_Step) {
  std::mt19937 random(GetParam());
  const auto pick = [&random](int choices) {
    return static_cast<int>(random() % static_cast<unsigned>(choices));
  };
  L::List lists[2];
  Model model;
  const int steps = 4000;
  for (int step = 0; step < steps; ++step) {
    const int first = pick(2);
    const int second = pick(2);
    L::List& list = lists[first];
    Model_List& model_list = model.Lists[first];
    const Position where = All_Positions[pick(4)];
    const Position from = All_Positions[pick(4)];
    const Position to = All_Positions[pick(4)];
    const Direction toward = pick(2) == 0 ? Direction::Previous : Direction::Next;
    const Direction toward_2 = pick(2) == 0 ? Direction::Previous : Direction::Next;
    const bool circular = pick(2) == 0;
    const int which_number = pick(2);
    const L::Movable_Position which = Movable_Positions[which_number];
    const Position model_which = Movables[which_number];
    const std::string value = Values[pick(5)];
    Operation operation = Operations[pick(static_cast<int>(std::size(Operations)))];
    if (model_list.Size() > 24) operation = Operation::Destroy;

    std::ostringstream description;
    description << "seed " << GetParam() << ", step " << step << ": operation "
                << static_cast<int>(operation) << " on list " << first << " (other " << second
                << "), where " << Name(where) << ", from " << Name(from) << ", to " << Name(to)
                << ", " << Name(toward) << "/" << Name(toward_2) << (circular ? ", circular" : "")
                << ", which " << (which_number == 0 ? "Cursor" : "Extra_Cursor") << ", value \""
                << value << "\"";
    SCOPED_TRACE(description.str());

    Outcome expected = Outcome::Done;
    Outcome actual = Outcome::Done;
    switch (operation) {
      case Operation::Insert:
        Insert(model, model_list, New_Item(model, value), where);
        actual = Outcome_Of([&] { L::Insert(list, value, where); });
        break;
      case Operation::Remove:
        expected = Remove(model, model_list, where, toward, circular) ? Outcome::Done
                                                                      : Outcome::Missing_Item;
        actual = Outcome_Of([&] { L::Remove(list, where, toward, circular); });
        break;
      case Operation::Get: {
        const std::optional<int> index = Neighbour(model_list, where, toward, circular);
        std::string got;
        expected = index ? Outcome::Done : Outcome::Missing_Item;
        actual = Outcome_Of([&] { got = L::Get(list, where, toward, circular); });
        if (index && actual == Outcome::Done) {
          ASSERT_EQ(got, model_list.Items[static_cast<std::size_t>(*index)].Value);
        }
        break;
      }
      case Operation::Set_Cursor: {
        const int n = model_list.Size();
        const int kind = pick(8);
        const int count = kind == 0 ? -1 - pick(2) : kind == 1 ? 2 * n + pick(3) : pick(n + 2);
        expected = Set_Cursor(model_list, count, from, toward, circular, model_which);
        actual = Outcome_Of([&] { L::Set_Cursor(list, count, from, toward, circular, which); });
        break;
      }
      case Operation::Set_Cursor_At_Front:
        expected =
            Set_Cursor(model_list, 0, Position::Front, Direction::Next, false, Position::Cursor);
        actual = Outcome_Of([&] { L::Set_Cursor_At_Front(list); });
        break;
      case Operation::Move_Cursor_To_Next:
        expected = model_list.Cursor < model_list.Size() ? Outcome::Done : Outcome::Cursor_Fault;
        if (expected == Outcome::Done) ++model_list.Cursor;
        actual = Outcome_Of([&] { L::Move_Cursor_To_Next(list); });
        break;
      case Operation::Find_And_Set_Cursor: {
        const bool found = Find(model_list, value, from, toward, circular, model_which);
        bool list_found = false;
        actual = Outcome_Of([&] {
          list_found = L::Find_And_Set_Cursor(list, value, from, toward, circular, which);
        });
        ASSERT_EQ(list_found, found);
        break;
      }
      case Operation::Destroy:
        Destroy(model, model_list);
        actual = Outcome_Of([&] { L::Destroy(list); });
        break;
      case Operation::Set_Max_Free_List_Size: {
        const std::size_t size = static_cast<std::size_t>(pick(5));
        model.Max = size;
        model.Free = std::min(model.Free, size);
        actual = Outcome_Of([&] { L::Set_Max_Free_List_Size(size); });
        break;
      }
      case Operation::Assign:
        Assign(model, first, second);
        actual = Outcome_Of([&] { L::Assign(list, lists[second]); });
        break;
      case Operation::Copy:
        Copy(model, first, second, where, from, toward, to, circular);
        actual =
            Outcome_Of([&] { L::Copy(list, lists[second], where, from, toward, to, circular); });
        break;
      case Operation::Set: {
        const std::optional<int> index = Neighbour(model_list, where, toward, circular);
        expected = index ? Outcome::Done : Outcome::Missing_Item;
        if (index) model_list.Items[static_cast<std::size_t>(*index)].Value = value;
        actual = Outcome_Of([&] { L::Set(list, value, where, toward, circular); });
        break;
      }
      case Operation::Remove_Item: {
        const std::optional<Model_Item> removed =
            Remove(model, model_list, where, toward, circular);
        expected = removed ? Outcome::Done : Outcome::Missing_Item;
        std::string item = "untouched";
        actual = Outcome_Of([&] { L::Remove(list, item, where, toward, circular); });
        ASSERT_EQ(item, removed ? removed->Value : "untouched");
        break;
      }
      case Operation::Swap: {
        const std::optional<int> a = Neighbour(model_list, where, toward, circular);
        const std::optional<int> b = Neighbour(model_list, from, toward_2, circular);
        expected = a && b ? Outcome::Done : Outcome::Missing_Item;
        if (a && b) {
          std::swap(model_list.Items[static_cast<std::size_t>(*a)],
                    model_list.Items[static_cast<std::size_t>(*b)]);
        }
        actual = Outcome_Of([&] { L::Swap(list, where, toward, from, toward_2, circular); });
        break;
      }
      case Operation::Move_One:
        expected = Move_One(model, first, second, where, from, toward, circular);
        actual = Outcome_Of([&] { L::Move(list, lists[second], where, from, toward, circular); });
        break;
      case Operation::Move_Range:
        Move_Range(model, first, second, to, where, from, toward, circular);
        ASSERT_EQ(model.Anomaly, "");
        actual =
            Outcome_Of([&] { L::Move(list, lists[second], to, where, from, toward, circular); });
        break;
      case Operation::Number:
        ASSERT_EQ(L::Number(list, value, from, toward, circular),
                  Number(model_list, value, from, toward, circular));
        break;
      case Operation::Is_Present: {
        const bool present =
            std::any_of(model_list.Items.begin(), model_list.Items.end(),
                        [&value](const Model_Item& item) { return item.Value == value; });
        ASSERT_EQ(L::Is_Present(list, value), present);
        break;
      }
      case Operation::Equal: {
        const Model_List& other = model.Lists[second];
        const bool equal =
            std::equal(model_list.Items.begin(), model_list.Items.end(), other.Items.begin(),
                       other.Items.end(), [](const Model_Item& left, const Model_Item& right) {
                         return left.Value == right.Value;
                       });
        ASSERT_EQ(list == lists[second], equal);
        break;
      }
      case Operation::Cursor_Position_Toward:
        ASSERT_EQ(L::Cursor_Position(list, from, toward, which),
                  Cursor_Position(model_list, from, toward, model_which));
        break;
      case Operation::Cursor_Position: {
        const L::Cursor_Distance got = L::Cursor_Position(list, from, which);
        const L::Cursor_Distance wanted = Cursor_Position(model_list, from, model_which);
        ASSERT_EQ(got.Toward, wanted.Toward);
        ASSERT_EQ(got.Count, wanted.Count);
        break;
      }
    }
    ASSERT_EQ(static_cast<int>(actual), static_cast<int>(expected));
    ASSERT_TRUE(Agrees(lists[0], model.Lists[0]));
    ASSERT_TRUE(Agrees(lists[1], model.Lists[1]));
    ASSERT_EQ(L::Get_Free_List_Size(), model.Free);
  }
  // The sequences reach both reasons a range move goes through a copy.
  EXPECT_GT(model.Moves_Through_Copy_Between, 0);
  EXPECT_GT(model.Moves_Through_Copy_Taking_Back, 0);
}

INSTANTIATE_TEST_SUITE_P(Fixed_Seeds, String_Lists_Model,
                         ::testing::Values(1u, 2u, 3u, 5u, 8u, 13u, 21u, 34u, 55u, 89u, 144u,
                                           233u));

}  // namespace
}  // namespace Tessaro
