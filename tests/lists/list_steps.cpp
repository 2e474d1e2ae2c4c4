/*
 * Carries out one step on a pair of real lists and on their model, and returns the first
 * difference as text; an empty text means that they agree. Run_Step lets Apply perform the
 * operation on both sides and compare failures and answers, then has Disagreement compare the full
 * state of both lists, and last compares the size of the shared free list. State carries over from
 * step to step, so lists, free list and model must start out alike, and after a reported
 * difference further results mean little.
 */
#include "tests/lists/list_steps.hpp"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "tests/lists/list_internals.hpp"
#include "tests/lists/list_model.hpp"

namespace Tessaro::List_Model {

namespace {

// ---- Checking the lists against the model ----

using Inspect_Lists = Lists::Internals<L>;

// Turns the two failures that the model knows into its Outcome. Any other exception passes through
// to the caller of Run_Step.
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

// Gives no value beyond either end, so the missing neighbour at gap 0 or at the last gap compares
// equal to the empty one that Inspect returns.
std::optional<std::string> Value_At(const Model_List& list, int index) {
  if (index < 0 || index >= list.Size()) return std::nullopt;
  return list.Items[static_cast<std::size_t>(index)].Value;
}

// Compares everything that can be seen of one list with the model and names the first difference.
std::string Disagreement(const L::List& list, const Model_List& model) {
  // This has to come first: collecting the items follows the chain to its end, which a chain
  // running in a circle does not have.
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
  // In an empty list both numbers are 0, so its cursor is expected to be at the rear.
  if (L::Is_Cursor_At_Rear(list) != (model.Cursor == model.Size())) {
    return "Is_Cursor_At_Rear differs";
  }
  for (const L::Movable_Position which : {L::Cursor, L::Extra_Cursor}) {
    const int index = which == L::Cursor ? model.Cursor : model.Extra;
    const Inspect_Lists::Position_View view = Inspect_Lists::Inspect(list, which);
    // The neighbours are compared by value, so for the item before the position index - 1 may be
    // -1, which Value_At accepts.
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
  // An empty text stands for agreement here as in all the checks, so results can be passed on
  // unchanged.
  if (list == model) return {};
  return std::string(what) + " of the list differs from the model's";
}

// Runs the operation on the lists and the model; what differs in the answers.
std::string Apply(L::List (&lists)[2], Model& model, const Step& step) {
  // First and Second may name the same list, in which case both references lead to one object and
  // the operation works within that list.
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
  // Both start as Done, so an operation that is not expected to fail needs to set only what the
  // list really did.
  Outcome expected = Outcome::Done;
  Outcome actual = Outcome::Done;
  std::string answers;
  switch (step.Operation) {
    case Operation::Insert:
      // The model keeps an item with a new identity while the list gets only the value; identities
      // are not compared with the list.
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
      // Stays empty when Get raises its failure, which matches the missing value expected from the
      // model.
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
      // This step does not wrap: with the cursor already behind the last item a fault is expected
      // and the model stays as it is.
      expected = model_list.Cursor < model_list.Size() ? Outcome::Done : Outcome::Cursor_Fault;
      if (expected == Outcome::Done) ++model_list.Cursor;
      actual = Outcome_Of([&] { L::Move_Cursor_To_Next(list); });
      break;
    case Operation::Find_And_Set_Cursor: {
      // Not finding the value is an ordinary answer, so expected stays Done and only the two
      // results are compared.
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
      // A smaller limit drops the surplus cells at once: five free cells and a new size of 2 leave
      // two. A larger limit adds none.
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
      // Only the value changes; the item keeps its identity and both positions stay.
      if (index) model_list.Items[static_cast<std::size_t>(*index)].Value = value;
      actual = Outcome_Of([&] { L::Set(list, value, where, toward, circular); });
      break;
    }
    case Operation::Remove_Item: {
      const std::optional<Model_Item> removed = Remove(model, model_list, where, toward, circular);
      expected = removed ? Outcome::Done : Outcome::Missing_Item;
      // The marker shows whether a failed removal leaves the caller's item alone: when nothing is
      // removed it must still read the same afterwards.
      std::string item = "untouched";
      actual = Outcome_Of([&] { L::Remove(list, item, where, toward, circular); });
      answers = Compare("The removed item", item, removed ? removed->Value : "untouched");
      break;
    }
    case Operation::Swap: {
      const std::optional<int> a = Neighbour(model_list, where, toward, circular);
      const std::optional<int> b = Neighbour(model_list, from, step.Toward_2, circular);
      expected = a && b ? Outcome::Done : Outcome::Missing_Item;
      // Both neighbours are looked up before anything changes, so if one is missing the other item
      // stays in place too. The positions are numbers of items and do not move with a swap.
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
      // Returns before the list is touched, since the model has no result to hold it against.
      // Nothing here clears Anomaly, so later range moves on this model report it again.
      if (!model.Anomaly.empty()) return "the model: " + model.Anomaly;
      actual = Outcome_Of([&] { L::Move(list, other, step.To, where, from, toward, circular); });
      break;
    case Operation::Number:
      // Called outside Outcome_Of, so an exception raised while counting goes straight to the
      // caller.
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
      // Passing both ends of the right list makes lists of different length unequal instead of
      // reading past the shorter one. Only values are compared; identities and cursor positions do
      // not count.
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
      // Pairing the two fields makes a right count with the wrong direction a difference, even at
      // distance 0.
      answers = Compare("Cursor_Position with a direction", std::pair(got.Toward, got.Count),
                        std::pair(wanted.Toward, wanted.Count));
      break;
    }
  }
  // A wrong failure is reported ahead of a wrong answer, because the answer often differs just as
  // a result of it.
  if (actual != expected) return "the failure raised differs from the model's";
  return answers;
}

}  // namespace

// Prints every field, also those that the operation does not use, so that a failing step can be
// built again from the text. The operation appears as its number in the enumeration.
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
  // Both lists are checked after each step, even if it named only one, so a change that leaks into
  // the other list is noticed at once. The loop stops at the first problem.
  for (int number = 0; number < 2 && problem.empty(); ++number) {
    problem = Disagreement(lists[number], model.Lists[number]);
    if (!problem.empty()) problem = "list " + std::to_string(number) + ": " + problem;
  }
  // The free list is shared by both lists and so is compared once, after them. A cell released
  // twice, lost, or allocated during a move shows up here even when the items look right.
  if (problem.empty() && L::Get_Free_List_Size() != model.Free) {
    problem = "free list size " + std::to_string(L::Get_Free_List_Size()) + ", model " +
              std::to_string(model.Free);
  }
  return problem;
}

}  // namespace Tessaro::List_Model
