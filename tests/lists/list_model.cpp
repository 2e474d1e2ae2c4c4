#include "tests/lists/list_model.hpp"

#include <algorithm>
#include <optional>
#include <set>
#include <utility>

#include "tests/lists/list_inspection.hpp"

namespace Tessaro::List_Model {

namespace {

enum class Outcome { Done, Missing_Item, Cursor_Fault };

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
bool Step_Gap(int n, int& gap, Direction toward, bool circular) {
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

// Insertion and removal as relinking does them: no cell is made or released.
void Place(Model_List& list, const Model_Item& item, Position where) {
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

std::optional<Model_Item> Take(Model_List& list, Position where, Direction toward, bool circular) {
  const std::optional<int> index = Neighbour(list, where, toward, circular);
  if (!index) return std::nullopt;
  const Model_Item item = list.Items[static_cast<std::size_t>(*index)];
  list.Items.erase(list.Items.begin() + *index);
  for (const Position which : Movables) {
    int& position = Movable(list, which);
    if (position > *index) --position;
  }
  return item;
}

void Insert(Model& model, Model_List& list, const Model_Item& item, Position where) {
  Allocate(model);
  Place(list, item, where);
}

std::optional<Model_Item> Remove(Model& model, Model_List& list, Position where, Direction toward,
                                 bool circular) {
  std::optional<Model_Item> item = Take(list, where, toward, circular);
  if (item) Release(model);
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
    if (!Step_Gap(n, gap, toward, circular)) return Outcome::Cursor_Fault;
  }
  Movable(list, which) = gap;
  return Outcome::Done;
}

bool Find(Model_List& list, const std::string& value, Position from, Direction toward,
          bool circular, Position which) {
  const int n = list.Size();
  const std::optional<int> start = Neighbour(list, from, toward, circular);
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
    if (!Step_Gap(n, gap, toward, circular)) break;
    if (toward == Direction::Next && gap == before + 1) passed.push_back(before);
    if (toward == Direction::Previous && gap == before - 1) passed.push_back(gap);
    if (gap == b) break;
  }
  return passed;
}

bool Is_Between(int n, int a, int b, int point, Direction toward, bool circular) {
  int gap = a;
  for (int steps = 0; steps <= n; ++steps) {
    if (!Step_Gap(n, gap, toward, circular)) return false;
    if (gap == point) return true;
    if (gap == b) return false;
  }
  return false;
}

// The items of the range in walk order, after the early returns shared by
// Copy and the range Move and their choice of direction; none when there is
// nothing to do.
std::vector<Model_Item> Range_Items(const Model_List& source, Position from, Position to,
                                    Direction& toward, bool circular) {
  const int n = source.Size();
  if (n == 0) return {};
  const int a = Gap_Of(source, from);
  const int b = Gap_Of(source, to);
  if (!circular && a == b) return {};
  if (circular) {
    const bool holds_no_item = toward == Direction::Next ? a == n && b == 0 : a == 0 && b == n;
    if (holds_no_item) return {};
  } else {
    toward = a < b ? Direction::Next : Direction::Previous;
  }
  std::vector<Model_Item> items;
  for (const int index : Range(n, a, b, toward, circular)) {
    items.push_back(source.Items[static_cast<std::size_t>(index)]);
  }
  return items;
}

void Copy(Model& model, int target, int source, Position where, Position from, Direction toward,
          Position to, bool circular) {
  std::vector<Model_Item> range = Range_Items(model.Lists[source], from, to, toward, circular);
  if (where == Position::Front) std::reverse(range.begin(), range.end());
  for (const Model_Item& item : range) {
    Insert(model, model.Lists[target], New_Item(model, item.Value), where);
  }
}

Outcome Move_One(Model& model, int target, int source, Position where, Position from,
                 Direction toward, bool circular) {
  Model_List& from_list = model.Lists[source];
  if (from_list.Items.empty()) return Outcome::Missing_Item;
  if (target == source && Gap_Of(from_list, where) == Gap_Of(from_list, from)) {
    return Outcome::Done;
  }
  const std::optional<Model_Item> item = Take(from_list, from, toward, circular);
  if (!item) return Outcome::Missing_Item;
  Place(model.Lists[target], *item, where);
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
        Take(model.Lists[source], take_at, take_toward, circular);
    if (!item || range_ids.count(item->Id) == 0) return Literal_Result::Strays;
    if (moved.count(item->Id) != 0) return Literal_Result::Takes_Back;
    moved.insert(item->Id);
    Place(model.Lists[target], *item, where);
    if (item->Id == last_id) {
      return moved.size() == range.size() ? Literal_Result::Done : Literal_Result::Strays;
    }
  }
}

// Take the range out of the list, then put its items in at where (from the
// last at Front). A list that the range emptied gets them back in walk order,
// with a movable where behind them.
void Move_Through_Copy(Model& model, int list, Position where, Position from, Direction toward,
                       bool circular, const std::vector<Model_Item>& range) {
  Model_List& the_list = model.Lists[list];
  for (const Model_Item& expected : range) {
    const std::optional<Model_Item> removed = Take(the_list, from, toward, circular);
    if (!removed || removed->Id != expected.Id) {
      model.Anomaly = "taking the range out of the list takes other items";
      return;
    }
  }
  if (the_list.Items.empty() && where != Position::Front && where != Position::Rear) {
    the_list.Items = range;
    the_list.Cursor = 0;
    the_list.Extra = 0;
    Movable(the_list, where) = the_list.Size();
    return;
  }
  std::vector<Model_Item> in_order = range;
  if (where == Position::Front) std::reverse(in_order.begin(), in_order.end());
  for (const Model_Item& item : in_order) Place(the_list, item, where);
}

void Move_Range(Model& model, int target, int source, Position to, Position where, Position from,
                Direction toward, bool circular) {
  Model_List& from_list = model.Lists[source];
  const std::vector<Model_Item> range = Range_Items(from_list, from, to, toward, circular);
  if (range.empty()) return;
  const int n = from_list.Size();
  const int a = Gap_Of(from_list, from);
  const int b = Gap_Of(from_list, to);
  if (target == source && Is_Between(n, a, b, Gap_Of(from_list, where), toward, circular)) {
    if (toward == Direction::Next && (!circular || !Is_Between(n, a, b, n, toward, circular))) {
      return;
    }
    ++model.Moves_Through_Copy_Between;
    Move_Through_Copy(model, source, where, from, toward, circular, range);
    return;
  }
  const bool movable = where == Position::Cursor || where == Position::Extra_Cursor;
  if (target == source && movable && range.size() == from_list.Items.size()) {
    ++model.Moves_Of_A_Whole_List;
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

// The copies are made before the target lets its own cells go.
void Assign(Model& model, int target, int source) {
  if (target == source) return;
  Model_List& target_list = model.Lists[target];
  const Model_List& source_list = model.Lists[source];
  if (target_list.Items.empty() && source_list.Items.empty()) return;
  Model_List copy;
  for (const Model_Item& item : source_list.Items) {
    Allocate(model);
    copy.Items.push_back(New_Item(model, item.Value));
  }
  Destroy(model, target_list);
  target_list = copy;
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
    Step_Gap(n, gap, toward, true);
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

// ---- Checking the lists against the model ----

using Inspect_Lists = Lists::Inspection<L>;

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

std::string Disagreement(const L::List& list, const Model_List& model) {
  if (!Inspect_Lists::Is_Well_Formed(list)) return "list not well formed";
  std::vector<std::string> values;
  for (const Model_Item& item : model.Items) values.push_back(item.Value);
  if (Inspect_Lists::Items(list) != values) return "items differ";
  if (L::Size(list) != model.Size() || L::Is_Empty(list) != model.Items.empty()) {
    return "Size " + std::to_string(L::Size(list)) + ", model " + std::to_string(model.Size());
  }
  if (model.Items.empty() && !Inspect_Lists::Is_Identical(list, L::Empty_List)) {
    return "an empty list differs from Empty_List";
  }
  if (L::Is_Cursor_At_Rear(list) != (model.Cursor == model.Size())) {
    return "Is_Cursor_At_Rear differs";
  }
  for (const L::Movable_Position which : {L::Cursor, L::Extra_Cursor}) {
    const int index = which == L::Cursor ? model.Cursor : model.Extra;
    const Inspect_Lists::Position_View view = Inspect_Lists::Inspect(list, which);
    if (view.Index != index || view.Item_Before != Value_At(model, index - 1) ||
        view.Item_After != Value_At(model, index)) {
      return std::string(which == L::Cursor ? "Cursor" : "Extra_Cursor") + " at " +
             std::to_string(view.Index) + ", model " + std::to_string(index);
    }
  }
  return {};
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

// The answer of the list where the model gives another one.
template <typename Answer>
std::string Compare(const char* what, const Answer& list, const Answer& model) {
  if (list == model) return {};
  return std::string(what) + " of the list differs from the model's";
}

// Runs the operation on the lists and the model; what differs in the answers.
std::string Apply(L::List (&lists)[2], Model& model, const Step& step) {
  L::List& list = lists[step.First];
  L::List& other = lists[step.Second];
  Model_List& model_list = model.Lists[step.First];
  const L::Movable_Position which = step.Extra ? L::Extra_Cursor : L::Cursor;
  const Position model_which = which;
  const Position where = step.Where;
  const Position from = step.From;
  const Direction toward = step.Toward;
  const bool circular = step.Circular;
  const std::string& value = step.Value;
  Outcome expected = Outcome::Done;
  Outcome actual = Outcome::Done;
  std::string answers;
  switch (step.Operation) {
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
      std::optional<std::string> got;
      expected = index ? Outcome::Done : Outcome::Missing_Item;
      actual = Outcome_Of([&] { got = L::Get(list, where, toward, circular); });
      answers = Compare("Get", got, index ? Value_At(model_list, *index) : std::nullopt);
      break;
    }
    case Operation::Set_Cursor:
      expected = Set_Cursor(model_list, step.Count, from, toward, circular, model_which);
      actual = Outcome_Of([&] { L::Set_Cursor(list, step.Count, from, toward, circular, which); });
      break;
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
      actual = Outcome_Of(
          [&] { list_found = L::Find_And_Set_Cursor(list, value, from, toward, circular, which); });
      answers = Compare("Find_And_Set_Cursor", list_found, found);
      break;
    }
    case Operation::Destroy:
      Destroy(model, model_list);
      L::Destroy(list);
      break;
    case Operation::Set_Max_Free_List_Size:
      model.Max = step.Free_Size;
      model.Free = std::min(model.Free, step.Free_Size);
      L::Set_Max_Free_List_Size(step.Free_Size);
      break;
    case Operation::Assign:
      Assign(model, step.First, step.Second);
      actual = Outcome_Of([&] { L::Assign(list, other); });
      break;
    case Operation::Copy:
      Copy(model, step.First, step.Second, where, from, toward, step.To, circular);
      actual = Outcome_Of([&] { L::Copy(list, other, where, from, toward, step.To, circular); });
      break;
    case Operation::Set: {
      const std::optional<int> index = Neighbour(model_list, where, toward, circular);
      expected = index ? Outcome::Done : Outcome::Missing_Item;
      if (index) model_list.Items[static_cast<std::size_t>(*index)].Value = value;
      actual = Outcome_Of([&] { L::Set(list, value, where, toward, circular); });
      break;
    }
    case Operation::Remove_Item: {
      const std::optional<Model_Item> removed = Remove(model, model_list, where, toward, circular);
      expected = removed ? Outcome::Done : Outcome::Missing_Item;
      std::string item = "untouched";
      actual = Outcome_Of([&] { L::Remove(list, item, where, toward, circular); });
      answers = Compare("The removed item", item, removed ? removed->Value : "untouched");
      break;
    }
    case Operation::Swap: {
      const std::optional<int> a = Neighbour(model_list, where, toward, circular);
      const std::optional<int> b = Neighbour(model_list, from, step.Toward_2, circular);
      expected = a && b ? Outcome::Done : Outcome::Missing_Item;
      if (a && b) {
        std::swap(model_list.Items[static_cast<std::size_t>(*a)],
                  model_list.Items[static_cast<std::size_t>(*b)]);
      }
      actual = Outcome_Of([&] { L::Swap(list, where, toward, from, step.Toward_2, circular); });
      break;
    }
    case Operation::Move_One:
      expected = Move_One(model, step.First, step.Second, where, from, toward, circular);
      actual = Outcome_Of([&] { L::Move(list, other, where, from, toward, circular); });
      break;
    case Operation::Move_Range:
      Move_Range(model, step.First, step.Second, step.To, where, from, toward, circular);
      if (!model.Anomaly.empty()) return "the model: " + model.Anomaly;
      actual = Outcome_Of([&] { L::Move(list, other, step.To, where, from, toward, circular); });
      break;
    case Operation::Number:
      answers = Compare("Number", L::Number(list, value, from, toward, circular),
                        Number(model_list, value, from, toward, circular));
      break;
    case Operation::Is_Present: {
      const bool present =
          std::any_of(model_list.Items.begin(), model_list.Items.end(),
                      [&value](const Model_Item& item) { return item.Value == value; });
      answers = Compare("Is_Present", L::Is_Present(list, value), present);
      break;
    }
    case Operation::Equal: {
      const Model_List& right = model.Lists[step.Second];
      const bool equal =
          std::equal(model_list.Items.begin(), model_list.Items.end(), right.Items.begin(),
                     right.Items.end(), [](const Model_Item& left, const Model_Item& other_item) {
                       return left.Value == other_item.Value;
                     });
      answers = Compare("=", list == other, equal);
      break;
    }
    case Operation::Cursor_Position_Toward:
      answers = Compare("Cursor_Position", L::Cursor_Position(list, from, toward, which),
                        Cursor_Position(model_list, from, toward, model_which));
      break;
    case Operation::Cursor_Position: {
      const L::Cursor_Distance got = L::Cursor_Position(list, from, which);
      const L::Cursor_Distance wanted = Cursor_Position(model_list, from, model_which);
      answers = Compare("Cursor_Position with a direction", std::pair(got.Toward, got.Count),
                        std::pair(wanted.Toward, wanted.Count));
      break;
    }
  }
  if (actual != expected) return "the failure raised differs from the model's";
  return answers;
}

}  // namespace

std::string Describe(const Step& step) {
  std::string text = "operation " + std::to_string(static_cast<int>(step.Operation)) + " on list " +
                     std::to_string(step.First) + " (other " + std::to_string(step.Second) +
                     "), where " + Name(step.Where) + ", from " + Name(step.From) + ", to " +
                     Name(step.To) + ", " + Name(step.Toward) + "/" + Name(step.Toward_2) +
                     (step.Circular ? ", circular" : "") + ", which " +
                     (step.Extra ? "Extra_Cursor" : "Cursor") + ", value \"" + step.Value +
                     "\", count " + std::to_string(step.Count) + ", free list size " +
                     std::to_string(step.Free_Size);
  return text;
}

std::string Run_Step(L::List (&lists)[2], Model& model, const Step& step) {
  std::string problem = Apply(lists, model, step);
  for (int number = 0; number < 2 && problem.empty(); ++number) {
    problem = Disagreement(lists[number], model.Lists[number]);
    if (!problem.empty()) problem = "list " + std::to_string(number) + ": " + problem;
  }
  if (problem.empty() && L::Get_Free_List_Size() != model.Free) {
    problem = "free list size " + std::to_string(L::Get_Free_List_Size()) + ", model " +
              std::to_string(model.Free);
  }
  return problem;
}

}  // namespace Tessaro::List_Model
