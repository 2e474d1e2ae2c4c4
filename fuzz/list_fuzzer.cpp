// Random operation sequences on two string lists, each checked against a
// plain model: a vector of items and the two movable positions as the number
// of items before them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "lists/string_lists.hpp"

namespace {

using Tessaro::String_Lists;
using Position = String_Lists::Position;
using Direction = String_Lists::Direction;
using Movable = String_Lists::Movable_Position;
using Count = String_Lists::Count_Type;

void Check(bool condition) {
  if (!condition) std::abort();
}

// Reads the operation script; an exhausted script reads as zeros.
class Script {
public:
  Script(const std::uint8_t* data, std::size_t size) : Data_(data), Size_(size) {}
  bool Done() const { return At_ >= Size_; }
  std::uint8_t Byte() { return At_ < Size_ ? Data_[At_++] : 0; }
  Position Where() { return static_cast<Position>(Byte() % 4); }
  Movable Which() { return Byte() % 2 == 0 ? String_Lists::Cursor : String_Lists::Extra_Cursor; }
  Direction Toward() { return Byte() % 2 == 0 ? String_Lists::Next : String_Lists::Previous; }
  bool Flag() { return Byte() % 2 == 1; }
  std::string Item() {
    static const std::string Items[] = {"",  "a",  "b",
                                        "c", "ab", "an item too long for any small-string buffer"};
    return Items[Byte() % 6];
  }

private:
  const std::uint8_t* Data_;
  std::size_t Size_;
  std::size_t At_ = 0;
};

struct Model {
  std::vector<std::string> Items;
  Count Cursor = 0;
  Count Extra = 0;

  Count Size() const { return static_cast<Count>(Items.size()); }
  Count& Of(Movable which) { return Position(which) == Position::Cursor ? Cursor : Extra; }

  Count Gap(Position where) {
    if (Items.empty()) return 0;
    switch (where) {
      case Position::Front:
        return 0;
      case Position::Rear:
        return Size();
      case Position::Cursor:
        return Cursor;
      case Position::Extra_Cursor:
        return Extra;
    }
    return 0;
  }

  // The index of the item next to the gap on that side, or -1.
  Count Neighbour(Position where, Direction toward, bool circular) {
    if (Items.empty()) return -1;
    const Count gap = Gap(where);
    if (toward == Direction::Next) return gap < Size() ? gap : (circular ? 0 : -1);
    return gap > 0 ? gap - 1 : (circular ? Size() - 1 : -1);
  }

  void Insert(const std::string& item, Position where) {
    if (Items.empty()) {
      Items = {item};
      Cursor = Extra = 0;
      return;
    }
    const Count at = Gap(where);
    Items.insert(Items.begin() + at, item);
    for (Count* c : {&Cursor, &Extra}) {
      if (*c > at) ++*c;
    }
    if (where == Position::Cursor) Cursor = at + 1;
    if (where == Position::Extra_Cursor) Extra = at + 1;
  }

  void Erase(Count at) {
    Items.erase(Items.begin() + at);
    if (Items.empty()) {
      Cursor = Extra = 0;
      return;
    }
    for (Count* c : {&Cursor, &Extra}) {
      if (*c > at) --*c;
    }
  }

  // Steps a gap; false when it would leave the list without circular.
  bool Step(Count& gap, Direction toward, bool circular) const {
    if (toward == Direction::Next) {
      if (gap < Size()) return ++gap, true;
      if (!circular) return false;
      gap = 0;
    } else {
      if (gap > 0) return --gap, true;
      if (!circular) return false;
      gap = Size();
    }
    return true;
  }

  bool Has_Neighbour(Count gap, Direction toward) const {
    return toward == Direction::Next ? gap < Size() : gap > 0;
  }
  const std::string& Item_Beside(Count gap, Direction toward) const {
    return Items[static_cast<std::size_t>(toward == Direction::Next ? gap : gap - 1)];
  }

  bool Find(const std::string& item, Position from, Direction toward, bool circular,
            Movable which) {
    if (Items.empty()) return false;
    Count gap = Gap(from);
    if (!Has_Neighbour(gap, toward)) {
      if (!circular) return false;
      gap = toward == Direction::Next ? 0 : Size();
    }
    const Count start = gap;
    for (;;) {
      if (Item_Beside(gap, toward) == item) {
        Of(which) = gap;
        return true;
      }
      gap += toward == Direction::Next ? 1 : -1;
      if (!circular) {
        if (!Has_Neighbour(gap, toward)) return false;
        continue;
      }
      if (gap == start) return false;
      if (!Has_Neighbour(gap, toward)) {
        gap = toward == Direction::Next ? 0 : Size();
        if (gap == start) return false;
      }
    }
  }

  // The items of a range in walk order, with the early returns and the
  // choice of direction of Copy; empty when nothing is copied.
  std::vector<Count> Range(Position from, Direction toward, Position to, bool circular) {
    if (Items.empty()) return {};
    const Count a = Gap(from);
    const Count b = Gap(to);
    if (!circular && a == b) return {};
    if (circular) {
      if (toward == Direction::Next && a == Size() && b == 0) return {};
      if (toward == Direction::Previous && a == 0 && b == Size()) return {};
    } else {
      toward = a < b ? Direction::Next : Direction::Previous;
    }
    std::vector<Count> range;
    Count gap = a;
    do {
      const bool passes = Has_Neighbour(gap, toward);
      if (passes) range.push_back(toward == Direction::Next ? gap : gap - 1);
      Step(gap, toward, circular);
    } while (gap != b);
    return range;
  }
};

void Check_Matches(const String_Lists::List& list, const Model& model) {
  Check(String_Lists::Is_Well_Formed(list));
  Check(String_Lists::Size(list) == model.Size());
  Check(String_Lists::Is_Empty(list) == model.Items.empty());
  Check(String_Lists::Items(list) == model.Items);
  Check(String_Lists::Inspect(list, String_Lists::Cursor).Index == model.Cursor);
  Check(String_Lists::Inspect(list, String_Lists::Extra_Cursor).Index == model.Extra);
  Check(String_Lists::Is_Cursor_At_Rear(list) == (model.Cursor == model.Size()));
  Check(String_Lists::Get_Free_List_Size() <= String_Lists::Get_Max_Free_List_Size());
}

// Takes the list's own positions where an operation is not modelled exactly.
void Resynchronise(const String_Lists::List& list, Model& model) {
  model.Items = String_Lists::Items(list);
  model.Cursor = String_Lists::Inspect(list, String_Lists::Cursor).Index;
  model.Extra = String_Lists::Inspect(list, String_Lists::Extra_Cursor).Index;
}

template <typename Operation>
bool Raises_Missing_Item(Operation operation) {
  try {
    operation();
  } catch (const String_Lists::Missing_Item_Error&) {
    return true;
  }
  return false;
}

template <typename Operation>
bool Raises_Cursor_Error(Operation operation) {
  try {
    operation();
  } catch (const String_Lists::Cursor_Error&) {
    return true;
  }
  return false;
}

void Run(Script& script) {
  String_Lists::List lists[2];
  Model models[2];
  String_Lists::Set_Max_Free_List_Size(script.Byte() % 4);
  for (int steps = 0; steps < 100 && !script.Done(); ++steps) {
    const std::uint8_t operation = script.Byte();
    const int one = script.Byte() % 2;
    const int other = script.Byte() % 2;
    String_Lists::List& list = lists[one];
    Model& model = models[one];
    switch (operation % 20) {
      case 0:
      case 1: {
        const std::string item = script.Item();
        const Position where = script.Where();
        String_Lists::Insert(list, item, where);
        model.Insert(item, where);
        break;
      }
      case 2: {
        const Position where = script.Where();
        const Direction toward = script.Toward();
        const bool circular = script.Flag();
        const Count at = model.Neighbour(where, toward, circular);
        const bool missing =
            Raises_Missing_Item([&] { String_Lists::Remove(list, where, toward, circular); });
        Check(missing == (at < 0));
        if (!missing) model.Erase(at);
        break;
      }
      case 3: {
        const Position where = script.Where();
        const Direction toward = script.Toward();
        const bool circular = script.Flag();
        const Count at = model.Neighbour(where, toward, circular);
        std::string got = "unchanged";
        const bool missing =
            Raises_Missing_Item([&] { got = String_Lists::Get(list, where, toward, circular); });
        Check(missing == (at < 0));
        Check(missing ? got == "unchanged" : got == model.Items[static_cast<std::size_t>(at)]);
        break;
      }
      case 4: {
        const std::string item = script.Item();
        const Position where = script.Where();
        const Direction toward = script.Toward();
        const bool circular = script.Flag();
        const Count at = model.Neighbour(where, toward, circular);
        const bool missing =
            Raises_Missing_Item([&] { String_Lists::Set(list, item, where, toward, circular); });
        Check(missing == (at < 0));
        if (!missing) model.Items[static_cast<std::size_t>(at)] = item;
        break;
      }
      case 5: {
        const Position where = script.Where();
        const Direction toward = script.Toward();
        const bool circular = script.Flag();
        const Count at = model.Neighbour(where, toward, circular);
        std::string got = "unchanged";
        const bool missing =
            Raises_Missing_Item([&] { String_Lists::Remove(list, got, where, toward, circular); });
        Check(missing == (at < 0));
        if (missing) {
          Check(got == "unchanged");
        } else {
          Check(got == model.Items[static_cast<std::size_t>(at)]);
          model.Erase(at);
        }
        break;
      }
      case 6: {
        const Count count = static_cast<Count>(script.Byte()) - 8;
        const Position from = script.Where();
        const Direction toward = script.Toward();
        const bool circular = script.Flag();
        const Movable which = script.Which();
        bool fails = count < 0 || (model.Items.empty() && count != 0);
        Count gap = model.Gap(from);
        if (!fails && !model.Items.empty()) {
          const Count steps = circular ? count % model.Size() : count;
          for (Count i = 0; i < steps && !fails; ++i) fails = !model.Step(gap, toward, circular);
        }
        const bool raised = Raises_Cursor_Error(
            [&] { String_Lists::Set_Cursor(list, count, from, toward, circular, which); });
        Check(raised == fails);
        if (!fails && !model.Items.empty()) model.Of(which) = gap;
        break;
      }
      case 7: {
        String_Lists::Set_Cursor_At_Front(list);
        model.Cursor = 0;
        const bool at_rear = model.Cursor == model.Size();
        Check(Raises_Cursor_Error([&] { String_Lists::Move_Cursor_To_Next(list); }) == at_rear);
        if (!at_rear) ++model.Cursor;
        break;
      }
      case 8: {
        const bool at_rear = model.Cursor == model.Size();
        Check(Raises_Cursor_Error([&] { String_Lists::Move_Cursor_To_Next(list); }) == at_rear);
        if (!at_rear) ++model.Cursor;
        break;
      }
      case 9: {
        const std::string item = script.Item();
        const Position from = script.Where();
        const Direction toward = script.Toward();
        const bool circular = script.Flag();
        const Movable which = script.Which();
        const bool found = model.Find(item, from, toward, circular, which);
        Check(String_Lists::Find_And_Set_Cursor(list, item, from, toward, circular, which) ==
              found);
        if (found) Check(String_Lists::Get(list, which, toward, false) == item);
        break;
      }
      case 10: {
        const std::string item = script.Item();
        const Position from = script.Where();
        const Direction toward = script.Toward();
        const bool circular = script.Flag();
        Count expected = 0;
        if (!model.Items.empty()) {
          const Count gap = model.Gap(from);
          for (Count i = 0; i < model.Size(); ++i) {
            const bool looked_at = circular || (toward == Direction::Next ? i >= gap : i < gap);
            if (looked_at && model.Items[static_cast<std::size_t>(i)] == item) ++expected;
          }
        }
        Check(String_Lists::Number(list, item, from, toward, circular) == expected);
        Check(String_Lists::Is_Present(list, item) ==
              (std::find(model.Items.begin(), model.Items.end(), item) != model.Items.end()));
        break;
      }
      case 11:
        Check((lists[0] == lists[1]) == (models[0].Items == models[1].Items));
        break;
      case 12:
        if (script.Flag()) {
          String_Lists::Destroy(list);
          model = Model();
        } else {
          String_Lists::Assign(list, lists[other]);
          if (one != other && !(model.Items.empty() && models[other].Items.empty())) {
            model.Items = models[other].Items;
            model.Cursor = model.Extra = 0;
          }
        }
        break;
      case 13: {
        const Position where_1 = script.Where();
        const Direction toward_1 = script.Toward();
        const Position where_2 = script.Where();
        const Direction toward_2 = script.Toward();
        const bool circular = script.Flag();
        const Count a = model.Neighbour(where_1, toward_1, circular);
        const Count b = model.Neighbour(where_2, toward_2, circular);
        const bool missing = Raises_Missing_Item(
            [&] { String_Lists::Swap(list, where_1, toward_1, where_2, toward_2, circular); });
        Check(missing == (a < 0 || b < 0));
        if (!missing) {
          std::swap(model.Items[static_cast<std::size_t>(a)],
                    model.Items[static_cast<std::size_t>(b)]);
        }
        break;
      }
      case 14: {
        // One item from lists[other] into list.
        Model& source = models[other];
        const Position where = script.Where();
        const Position from = script.Where();
        const Direction toward = script.Toward();
        const bool circular = script.Flag();
        const Count at = source.Neighbour(from, toward, circular);
        const bool same_place =
            one == other && !source.Items.empty() && model.Gap(where) == source.Gap(from);
        const bool missing = Raises_Missing_Item(
            [&] { String_Lists::Move(list, lists[other], where, from, toward, circular); });
        Check(missing == (source.Items.empty() || (!same_place && at < 0)));
        if (!missing && !same_place) {
          const std::string item = source.Items[static_cast<std::size_t>(at)];
          source.Erase(at);
          model.Insert(item, where);
        }
        break;
      }
      case 15:
      case 16: {
        // A range of lists[other] copied, or moved, into list. Copies of a
        // list into itself would double it at every step: keep lists short.
        Model& source = models[other];
        if (model.Size() + source.Size() > 32) break;
        const Position where = script.Where();
        const Position from = script.Where();
        const Direction toward = script.Toward();
        const Position to = script.Where();
        const bool circular = script.Flag();
        const std::vector<Count> range = source.Range(from, toward, to, circular);
        std::vector<std::string> items;
        for (const Count at : range) items.push_back(source.Items[static_cast<std::size_t>(at)]);
        const bool moving = operation % 20 == 16;
        if (moving && one == other) {
          // Moving within one list is checked by what it keeps: the same items.
          std::vector<std::string> before = model.Items;
          String_Lists::Move(list, list, to, where, from, toward, circular);
          std::vector<std::string> after = String_Lists::Items(list);
          std::sort(before.begin(), before.end());
          std::sort(after.begin(), after.end());
          Check(before == after);
          Resynchronise(list, model);
          break;
        }
        if (moving) {
          String_Lists::Move(list, lists[other], to, where, from, toward, circular);
          std::vector<Count> gone = range;
          std::sort(gone.begin(), gone.end(), std::greater<>());
          for (const Count at : gone) source.Erase(at);
        } else {
          String_Lists::Copy(list, lists[other], where, from, toward, to, circular);
        }
        if (where == Position::Front) {
          for (auto item = items.rbegin(); item != items.rend(); ++item) model.Insert(*item, where);
        } else {
          for (const std::string& item : items) model.Insert(item, where);
        }
        break;
      }
      case 17: {
        const Position from = script.Where();
        const Direction toward = script.Toward();
        const Movable which = script.Which();
        Count expected = 0;
        if (!model.Items.empty()) {
          const Count n = model.Size();
          const Count w = model.Gap(which);
          if (from == Position::Front || from == Position::Rear) {
            expected = toward == Direction::Next ? w : n - w;
          } else {
            const Count f = model.Gap(from);
            if (toward == Direction::Next) {
              expected = w >= f ? w - f : (n - f) + 1 + w;
            } else {
              expected = w <= f ? f - w : f + 1 + (n - w);
            }
          }
        }
        Check(String_Lists::Cursor_Position(list, from, toward, which) == expected);
        break;
      }
      case 18: {
        const Position from = script.Where();
        const Movable which = script.Which();
        const auto distance = String_Lists::Cursor_Position(list, from, which);
        Direction toward = Direction::Next;
        Count count = 0;
        if (!model.Items.empty()) {
          const Count w = model.Gap(which);
          if (from == Position::Front) {
            count = w;
          } else if (from == Position::Rear) {
            toward = Direction::Previous;
            count = model.Size() - w;
          } else {
            const Count f = model.Gap(from);
            toward = f < w ? Direction::Next : Direction::Previous;
            count = f < w ? w - f : f - w;
          }
        }
        Check(distance.Toward == toward && distance.Count == count);
        break;
      }
      case 19:
        String_Lists::Set_Max_Free_List_Size(script.Byte() % 4);
        break;
    }
    Check_Matches(lists[0], models[0]);
    Check_Matches(lists[1], models[1]);
  }
  for (auto& list : lists) String_Lists::Destroy(list);
  String_Lists::Set_Max_Free_List_Size(0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Script script(data, size);
  Run(script);
  return 0;
}
