/*
 * Replays the list operations on a vector of items and two whole numbers, so that every expected
 * result comes from index arithmetic. Gap g lies just before item g, and a list of n items has the
 * gaps 0 to n. Gap_Of turns a position into a gap and Neighbour finds the item beside it; Place
 * and Take change the items and shift both movable positions. The free cell count follows Insert,
 * Remove, Destroy and Assign, while moves leave it alone. Range operations first collect their
 * items with Range_Items and change a list only afterwards.
 */
#include "tests/lists/list_model.hpp"

#include <algorithm>
#include <optional>
#include <set>
#include <utility>

namespace Tessaro::List_Model {

namespace {

// Place and Take run over both of these, because a change at one position can shift the other as
// well.
const Position Movables[] = {Position::Cursor, Position::Extra_Cursor};

}  // namespace

// Counting up before use gives each item a number not used before in this model, so two items with
// equal values can still be told apart when a move is followed.
Model_Item New_Item(Model& model, const std::string& value) { return {++model.Last_Id, value}; }

namespace {

// Whatever is not Cursor yields Extra, so callers must pass one of the two movable positions;
// Front or Rear would silently select Extra.
int& Movable(Model_List& list, Position which) {
  return which == Position::Cursor ? list.Cursor : list.Extra;
}

// The number of items before the position. The result holds only until the next insertion or
// removal, so callers ask again after changing the list.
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
  // Reached only with a value outside the enumeration.
  return 0;
}

Direction Other(Direction toward) {
  return toward == Direction::Next ? Direction::Previous : Direction::Next;
}

}  // namespace

// In "abc" gap 1 has item 1 on its Next side and item 0 on its Previous side. Gap 3 has nothing on
// its Next side unless circular, which gives item 0.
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

namespace {

// One step over the ring of n + 1 gaps (or along the line without circular).
bool Step_Gap(int n, int& gap, Direction toward, bool circular) {
  // An empty list has a single gap, so there is no step to take even when circular.
  if (n == 0) return false;
  if (toward == Direction::Next) {
    if (gap < n) {
      ++gap;
    } else if (circular) {
      // Going from gap n to gap 0 is a step of its own that passes no item, so a full circle takes
      // n + 1 steps.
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

// With no free cell at hand the list makes a new one, which leaves the count at zero.
void Allocate(Model& model) {
  if (model.Free > 0) --model.Free;
}

// A cell released while the free list is full is not kept, so Free does not grow past Max here.
void Release(Model& model) {
  if (model.Free < model.Max) ++model.Free;
}

// Insertion and removal as relinking does them: no cell is made or released.
void Place(Model_List& list, const Model_Item& item, Position where) {
  // The first item leaves both positions at 0, in front of it, even when where is one of them.
  // Later insertions at a movable position leave it behind the new item instead.
  if (list.Items.empty()) {
    list.Items = {item};
    list.Cursor = 0;
    list.Extra = 0;
    return;
  }
  const int gap = Gap_Of(list, where);
  list.Items.insert(list.Items.begin() + gap, item);
  // With "ab" and both positions at 1, inserting x at Cursor gives "axb" with Cursor 2 and Extra
  // 1: a position at the same gap stays in front of the new item unless it is the one inserted at.
  for (const Position which : Movables) {
    int& position = Movable(list, which);
    if (which == where) {
      position = gap + 1;
    } else if (position > gap) {
      ++position;
    }
  }
}

// Takes the item beside where and closes the hole. In "abc", taking item 1 moves a position at 2
// back to 1, while one at 1 stays and now has c after it. Without such an item the list is
// unchanged.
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

}  // namespace

void Insert(Model& model, Model_List& list, const Model_Item& item, Position where) {
  Allocate(model);
  Place(list, item, where);
}

// The free count changes only when an item was really taken, so a failed removal leaves the model
// as it was.
std::optional<Model_Item> Remove(Model& model, Model_List& list, Position where, Direction toward,
                                 bool circular) {
  std::optional<Model_Item> item = Take(list, where, toward, circular);
  if (item) Release(model);
  return item;
}

void Destroy(Model& model, Model_List& list) {
  // Releasing one cell at a time lets the limit in Release apply: with Free 1 and Max 2,
  // destroying three items ends with Free 2.
  for (std::size_t cell = 0; cell < list.Items.size(); ++cell) Release(model);
  list = Model_List{};
}

// The walk runs on a local gap, so a fault halfway leaves the movable position where it stood.
Outcome Set_Cursor(Model_List& list, int count, Position from, Direction toward, bool circular,
                   Position which) {
  const int n = list.Size();
  if (count < 0) return Outcome::Cursor_Fault;
  if (n == 0) return count == 0 ? Outcome::Done : Outcome::Cursor_Fault;
  int gap = Gap_Of(list, from);
  // The count is reduced by n although the ring has n + 1 gaps. With three items a circular count
  // of 4 makes one step and a count of 3 makes none.
  const int steps = circular ? count % n : count;
  for (int step = 0; step < steps; ++step) {
    if (!Step_Gap(n, gap, toward, circular)) return Outcome::Cursor_Fault;
  }
  Movable(list, which) = gap;
  return Outcome::Done;
}

// Looks at no more than n items, which ends a circular search that finds nothing. The position
// changes only on success.
bool Find(Model_List& list, const std::string& value, Position from, Direction toward,
          bool circular, Position which) {
  const int n = list.Size();
  const std::optional<int> start = Neighbour(list, from, toward, circular);
  if (!start) return false;
  int index = *start;
  for (int looked_at = 0; looked_at < n; ++looked_at) {
    if (list.Items[static_cast<std::size_t>(index)].Value == value) {
      // The position ends up so that the found item is its neighbour toward the search direction:
      // item 1 found going Next gives gap 1, going Previous gives gap 2.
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

namespace {

// The item numbers passed over from gap a toward toward until gap b.
std::vector<int> Range(int n, int a, int b, Direction toward, bool circular) {
  std::vector<int> passed;
  int gap = a;
  // The step comes before the test for b, so a circular range with a equal to b goes all the way
  // round. With three items and both at gap 1, Next passes items 1, 2 and 0. The wrapping step
  // fails both tests below and adds nothing.
  for (int steps = 0; steps <= n; ++steps) {
    const int before = gap;
    if (!Step_Gap(n, gap, toward, circular)) break;
    if (toward == Direction::Next && gap == before + 1) passed.push_back(before);
    if (toward == Direction::Previous && gap == before - 1) passed.push_back(gap);
    if (gap == b) break;
  }
  return passed;
}

// Tells whether the walk from a reaches point no later than b. The gap b itself counts, since
// point is tested first; a counts only when a circular walk comes back to it.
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
    // Here the walk is just the wrapping step between the two ends, which passes no item.
    const bool holds_no_item = toward == Direction::Next ? a == n && b == 0 : a == 0 && b == n;
    if (holds_no_item) return {};
  } else {
    // Without circular the given direction is ignored and replaced through the reference, so the
    // caller goes on with the direction that leads from a to b.
    toward = a < b ? Direction::Next : Direction::Previous;
  }
  std::vector<Model_Item> items;
  for (const int index : Range(n, a, b, toward, circular)) {
    items.push_back(source.Items[static_cast<std::size_t>(index)]);
  }
  return items;
}

}  // namespace

void Copy(Model& model, int target, int source, Position where, Position from, Direction toward,
          Position to, bool circular) {
  // The range is collected before the first insertion, so copying a list into itself does not meet
  // its own new items.
  std::vector<Model_Item> range = Range_Items(model.Lists[source], from, to, toward, circular);
  // Each insertion at Front lands before the previous one, so starting with the last item keeps
  // the walk order.
  if (where == Position::Front) std::reverse(range.begin(), range.end());
  for (const Model_Item& item : range) {
    Insert(model, model.Lists[target], New_Item(model, item.Value), where);
  }
}

Outcome Move_One(Model& model, int target, int source, Position where, Position from,
                 Direction toward, bool circular) {
  Model_List& from_list = model.Lists[source];
  if (from_list.Items.empty()) return Outcome::Missing_Item;
  // An empty source is refused before this test, so it fails even when both positions are the
  // same. Otherwise equal gaps in one list mean there is nothing to move.
  if (target == source && Gap_Of(from_list, where) == Gap_Of(from_list, from)) {
    return Outcome::Done;
  }
  const std::optional<Model_Item> item = Take(from_list, from, toward, circular);
  if (!item) return Outcome::Missing_Item;
  // The gap of where is worked out after the removal: with "abc" and Cursor at 2, taking item 0
  // first makes the insertion happen at gap 1.
  Place(model.Lists[target], *item, where);
  return Outcome::Done;
}

namespace {

// Done means that each item of the range moved exactly once. Takes_Back means that an already
// moved item came up again, Strays that the walk found no item, left the range or reached its last
// item too early.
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
  // At Front the walk starts from the far end of the range, so its first item is the last to be
  // moved.
  const int last_id = at_front ? range.front().Id : range.back().Id;
  std::set<int> range_ids;
  for (const Model_Item& item : range) range_ids.insert(item.Id);
  std::set<int> moved;
  // Each round either returns or adds a new identity from the range to moved, so the loop ends
  // even where the real relinking would run forever.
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
  // Each removal brings the next item beside from, so the same call fetches the whole range; the
  // identities confirm that it does.
  for (const Model_Item& expected : range) {
    const std::optional<Model_Item> removed = Take(the_list, from, toward, circular);
    if (!removed || removed->Id != expected.Id) {
      model.Anomaly = "taking the range out of the list takes other items";
      return;
    }
  }
  // Placing the items one by one would set where to 0 at the first item, and the second would then
  // land in front of it. Setting the vector at once avoids that; the other position stays at 0.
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

}  // namespace

void Move_Range(Model& model, int target, int source, Position to, Position where, Position from,
                Direction toward, bool circular) {
  Model_List& from_list = model.Lists[source];
  // This may also change toward, and everything below relies on the corrected direction.
  const std::vector<Model_Item> range = Range_Items(from_list, from, to, toward, circular);
  if (range.empty()) return;
  const int n = from_list.Size();
  const int a = Gap_Of(from_list, from);
  const int b = Gap_Of(from_list, to);
  if (target == source && Is_Between(n, a, b, Gap_Of(from_list, where), toward, circular)) {
    // Going Next without reaching gap n, the range is one stretch around where and putting it back
    // would give the same order. Going Previous turns it round: "abc" from Rear to Front, inserted
    // at Front, becomes "cba".
    if (toward == Direction::Next && (!circular || !Is_Between(n, a, b, n, toward, circular))) {
      return;
    }
    ++model.Moves_Through_Copy_Between;
    Move_Through_Copy(model, source, where, from, toward, circular, range);
    return;
  }
  const bool movable = where == Position::Cursor || where == Position::Extra_Cursor;
  // With a single item, taking and placing it would leave the position at 0, before the item.
  // Through the copy it ends at 1, behind it.
  if (target == source && movable && range.size() == from_list.Items.size()) {
    ++model.Moves_Of_A_Whole_List;
    Move_Through_Copy(model, source, where, from, toward, circular, range);
    return;
  }
  // The literal move may fail after it has already shifted items, so it runs on a copy that
  // replaces the model only on success.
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
      // In "abc" with Cursor 0 and Extra 2, moving Front to Extra_Cursor at Cursor takes a and
      // puts it back in front, so the next round would take a again.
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
  // With Free 2 and Max 2, assigning three items over three uses up both free cells and then
  // releases three, ending at Free 2. Releasing first would end at 0.
  for (const Model_Item& item : source_list.Items) {
    Allocate(model);
    copy.Items.push_back(New_Item(model, item.Value));
  }
  Destroy(model, target_list);
  // The fresh copy has both positions at 0, whatever they were in either list.
  target_list = copy;
}

int Number(const Model_List& list, const std::string& value, Position from, Direction toward,
           bool circular) {
  const int n = list.Size();
  const int gap = Gap_Of(list, from);
  int first = 0;
  int last = n;  // items first .. last - 1 are looked at
  // A circular count covers the whole list wherever it starts. Otherwise only one side of the gap
  // counts: in "abab" at gap 1, b is found twice toward Next and not at all toward Previous.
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
  // From either end the answer is the number of items on one side of the position, with no
  // wrapping step counted.
  if (from == Position::Front || from == Position::Rear) {
    return toward == Direction::Next ? index : n - index;
  }
  int gap = Gap_Of(list, from);
  int steps = 0;
  // Between movable positions the wrapping step counts too: with three items, going Next from gap
  // 2 to gap 0 takes two steps. The ring visits each gap, so the loop ends.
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
  // Two positions at the same gap give Previous with 0, whereas Front gives Next with 0. The
  // difference matters because the direction is compared as well.
  return {Direction::Previous, start - index};
}

}  // namespace Tessaro::List_Model
