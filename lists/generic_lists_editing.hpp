#pragma once

// Generic_Lists: ranges, and the operations that copy, move, exchange, count
// and compare items. Included by generic_lists.hpp only.

#include <cstdint>
#include <utility>

#include "lists/generic_lists.hpp"

namespace Tessaro {

// ---- Ranges ----

template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
bool Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Holds_No_Item(
    const Gap& a, const Gap& b, Direction toward) noexcept {
  return toward == Next ? a.After == nullptr && b.Before == nullptr
                        : a.Before == nullptr && b.After == nullptr;
}

template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
bool Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Is_Range_To_Walk(
    const List& source, Position from, Position to, Direction& toward, bool circular) noexcept {
  if (source.Item_Count == 0) return false;
  const Gap a = Init_Cursor_Position(source, from);
  const Gap b = Init_Cursor_Position(source, to);
  if (circular) return !Holds_No_Item(a, b, toward);
  if (a == b) return false;
  toward = Get_Direction(source, from, to);
  return true;
}

// Calls visit (cell) for each item of the range, in walk order. Callers give a
// toward in which to is reached from from; the walk never takes more steps than
// the ring has gaps.
template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
template <typename Visitor>
void Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Walk_Range(
    const List& list, Position from, Position to, Direction toward, bool circular, Visitor visit) {
  Gap gap = Init_Cursor_Position(list, from);
  const Gap end = Init_Cursor_Position(list, to);
  for (std::int64_t steps = 0; steps <= list.Item_Count; ++steps) {
    Cell* passed = toward == Next ? gap.After : gap.Before;
    if (!Step(list, gap, toward, circular)) return;
    if (passed != nullptr) visit(passed);
    if (gap == end) return;
  }
}

template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
auto Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Range_Length(const List& list,
                                                                        Position from, Position to,
                                                                        Direction toward,
                                                                        bool circular) noexcept
    -> Count_Type {
  Count_Type length = 0;
  Walk_Range(list, from, to, toward, circular, [&length](Cell*) { ++length; });
  return length;
}

// Whether point lies inside the range or at its to end: stepping from the gap
// of from (which is not itself tested), the gap of point comes no later than
// the gap of to.
template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
bool Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Is_Between(const List& list,
                                                                      Position from, Position to,
                                                                      Position point,
                                                                      Direction toward,
                                                                      bool circular) noexcept {
  Gap gap = Init_Cursor_Position(list, from);
  const Gap end = Init_Cursor_Position(list, to);
  const Gap target = Init_Cursor_Position(list, point);
  for (std::int64_t steps = 0; steps <= list.Item_Count; ++steps) {
    if (!Step(list, gap, toward, circular)) return false;
    if (gap == target) return true;
    if (gap == end) return false;
  }
  return false;
}

// Appends a copy of each item of the range to temporary, in walk order.
template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
void Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Create_Intermediate(
    const List& source, List& temporary, Position from, Position to, Direction toward,
    bool circular) {
  Walk_Range(source, from, to, toward, circular,
             [&temporary](const Cell* cell) { Insert(temporary, cell->Item, Position::Rear); });
}

// Within one list, with where at the gap of from: whether the item just
// inserted at where would be the next one taken at from, so that moving a
// range of more than one item item by item would take that item again and
// again and never reach the end of the range. An insertion leaves where (and
// Rear) behind the new item and every other position at that gap in front of
// it.
template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
bool Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Would_Take_Back(
    const List& list, Position where, Position from, Direction toward) noexcept {
  if (where == Position::Front) return false;
  if (!(Init_Cursor_Position(list, where) == Init_Cursor_Position(list, from))) return false;
  const bool from_is_behind_new_item = where == from || from == Position::Rear;
  return (toward == Next) != from_is_behind_new_item;
}

// Relinks count cells out of source, each from the from end of what is left
// of the range (from the to end when inserting at Front), into target at
// where. No cell is copied or allocated, so nothing here can fail half-way.
template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
void Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Move_Items(List& target, Position where,
                                                                      List& source, Position from,
                                                                      Position to, Direction toward,
                                                                      bool circular,
                                                                      Count_Type count) {
  const Position take_at = where == Position::Front ? to : from;
  const Direction take_toward = where == Position::Front ? Other_Direction(toward) : toward;
  for (; count > 0; --count) Link(target, Unlink(source, take_at, take_toward, circular), where);
}

// Takes the count items of the range out of the list first, then puts them
// in at where, so that none is taken twice.
template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
void Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Move_Through_Intermediate(
    List& list, Position where, Position from, Direction toward, bool circular, Count_Type count) {
  List taken;
  for (Count_Type moved = 0; moved < count; ++moved) {
    Link(taken, Unlink(list, from, toward, circular), Position::Rear);
  }
  if (list.Item_Count == 0 && Is_Movable(where)) {
    // The range was the whole list. Into the empty list where would stay in
    // front of the first item and the others would go before it, rotating the
    // list; they go back in walk order instead, with where behind them.
    Move_Items(list, Position::Rear, taken, Position::Front, Position::Rear, Next, false, count);
    Cursor_Link(list, As_Movable(where)) = Init_Cursor_Position(list, Position::Rear);
    return;
  }
  Move_Items(list, where, taken, Position::Front, Position::Rear, Next, false, count);
}

// ---- Editing and comparison ----

template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
void Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Assign(List& target,
                                                                  const List& source) {
  if (Is_Same_List(target, source)) return;
  // The copies are made before target lets its items go, so a failed
  // allocation leaves target as it was.
  List copy;
  for (const Cell* cell = source.Front_Cell; cell != nullptr; cell = cell->Next_Cell) {
    Insert(copy, cell->Item, Position::Rear);
  }
  target = std::move(copy);
}

template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
void Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Copy(List& target, const List& source,
                                                                Position where, Position from,
                                                                Direction toward, Position to,
                                                                bool circular) {
  if (!Is_Range_To_Walk(source, from, to, toward, circular)) return;
  // Every copy is made before target changes, so a failed allocation leaves
  // it as it was; within one list no copy can be read again as part of the
  // range.
  List copies;
  Create_Intermediate(source, copies, from, to, toward, circular);
  Check_Room(target, copies.Item_Count);
  Move_Items(target, where, copies, Position::Front, Position::Rear, Next, false,
             copies.Item_Count);
}

template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
void Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Set(List& list, const Item_Type& item,
                                                               Position where, Direction toward,
                                                               bool circular) {
  Cell* cell = Get_Link(list, where, toward, circular);
  if (cell == nullptr) throw Missing_Item_Error();
  cell->Item = item;  // a copy assignment that fails leaves a string as it was
}

template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
void Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Remove(List& list, Item_Type& item,
                                                                  Position where, Direction toward,
                                                                  bool circular) {
  item = Get(list, where, toward, circular);
  Remove(list, where, toward, circular);
}

template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
void Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Swap(List& list, Position where_1,
                                                                Direction toward_1,
                                                                Position where_2,
                                                                Direction toward_2, bool circular) {
  Cell* a = Get_Link(list, where_1, toward_1, circular);
  Cell* b = Get_Link(list, where_2, toward_2, circular);
  if (a == nullptr || b == nullptr) throw Missing_Item_Error();
  if (a == b) return;
  if (b->Next_Cell == a) std::swap(a, b);
  if (a->Next_Cell == b) {
    Cell* before = a->Previous_Cell;
    Cell* after = b->Next_Cell;
    Join(list, before, b);
    Join(list, b, a);
    Join(list, a, after);
  } else {
    Cell* a_previous = a->Previous_Cell;
    Cell* a_next = a->Next_Cell;
    Cell* b_previous = b->Previous_Cell;
    Cell* b_next = b->Next_Cell;
    Join(list, a_previous, b);
    Join(list, b, a_next);
    Join(list, b_previous, a);
    Join(list, a, b_next);
  }
  // Each movable position keeps its Index; the cells beside it traded places.
  for (Gap* gap : {&list.Cursor_Gap, &list.Extra_Cursor_Gap}) {
    if (gap->Before == a) {
      gap->Before = b;
    } else if (gap->Before == b) {
      gap->Before = a;
    }
    if (gap->After == a) {
      gap->After = b;
    } else if (gap->After == b) {
      gap->After = a;
    }
  }
}

template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
void Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Move(List& target, List& source,
                                                                Position where, Position from,
                                                                Direction toward, bool circular) {
  if (source.Item_Count == 0) throw Missing_Item_Error();
  if (Is_Same_List(target, source)) {
    if (Init_Cursor_Position(source, where) == Init_Cursor_Position(source, from)) return;
  } else {
    Check_Room(target, 1);
  }
  Link(target, Unlink(source, from, toward, circular), where);
}

template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
void Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Move(List& target, List& source,
                                                                Position to, Position where,
                                                                Position from, Direction toward,
                                                                bool circular) {
  if (!Is_Range_To_Walk(source, from, to, toward, circular)) return;
  const Count_Type length = Range_Length(source, from, to, toward, circular);
  if (!Is_Same_List(target, source)) {
    Check_Room(target, length);
    Move_Items(target, where, source, from, to, toward, circular, length);
    return;
  }
  if (Is_Between(source, from, to, where, toward, circular)) {
    // Toward Next the items would land where they already stand.
    if (toward == Next &&
        (!circular || !Is_Between(source, from, to, Position::Rear, toward, circular))) {
      return;
    }
    Move_Through_Intermediate(source, where, from, toward, circular, length);
    return;
  }
  if ((length == source.Item_Count && Is_Movable(where)) ||
      (length > 1 && Would_Take_Back(source, where, from, toward))) {
    Move_Through_Intermediate(source, where, from, toward, circular, length);
    return;
  }
  Move_Items(source, where, source, from, to, toward, circular, length);
}

template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
auto Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Number(const List& list,
                                                                  const Item_Type& item,
                                                                  Position from, Direction toward,
                                                                  bool circular) -> Count_Type {
  const Item_Equality equal{};
  Count_Type found = 0;
  const Cell* cell = Get_Link(list, from, toward, circular);
  if (!circular) {
    for (; cell != nullptr; cell = toward == Next ? cell->Next_Cell : cell->Previous_Cell) {
      if (equal(cell->Item, item)) ++found;
    }
    return found;
  }
  for (Count_Type looked_at = 0; looked_at < list.Item_Count; ++looked_at) {
    if (equal(cell->Item, item)) ++found;
    cell = toward == Next ? cell->Next_Cell : cell->Previous_Cell;
    if (cell == nullptr) cell = toward == Next ? list.Front_Cell : list.Rear_Cell;
  }
  return found;
}

template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
bool Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Is_Present(const List& list,
                                                                      const Item_Type& item) {
  const Item_Equality equal{};
  for (const Cell* cell = list.Front_Cell; cell != nullptr; cell = cell->Next_Cell) {
    if (equal(cell->Item, item)) return true;
  }
  return false;
}

template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
bool Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Are_Equal(const List& left,
                                                                     const List& right) {
  if (left.Item_Count != right.Item_Count) return false;
  const Item_Equality equal{};
  const Cell* l = left.Front_Cell;
  const Cell* r = right.Front_Cell;
  for (; l != nullptr; l = l->Next_Cell, r = r->Next_Cell) {
    if (!equal(l->Item, r->Item)) return false;
  }
  return true;
}

template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
auto Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Cursor_Position(
    const List& list, Position from, Direction toward, Movable_Position which) -> Count_Type {
  if (list.Item_Count == 0) return 0;
  const Count_Type index = Get_Cursor_Link(list, which).Index;
  if (from == Position::Front || from == Position::Rear) {
    return toward == Next ? index : list.Item_Count - index;
  }
  // The ring has Item_Count + 1 gaps: the wrap between the ends is a step.
  const Count_Type start = Init_Cursor_Position(list, from).Index;
  if (toward == Next) {
    return index >= start ? index - start : list.Item_Count - start + 1 + index;
  }
  return index <= start ? start - index : start + 1 + list.Item_Count - index;
}

template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
auto Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Cursor_Position(const List& list,
                                                                           Position from,
                                                                           Movable_Position which)
    -> Cursor_Distance {
  if (list.Item_Count == 0) return Cursor_Distance{Next, 0};
  const Count_Type index = Get_Cursor_Link(list, which).Index;
  if (from == Position::Front) return Cursor_Distance{Next, index};
  if (from == Position::Rear) return Cursor_Distance{Previous, list.Item_Count - index};
  const Count_Type start = Init_Cursor_Position(list, from).Index;
  const Direction toward = Get_Direction(list, from, which);
  return Cursor_Distance{toward, toward == Next ? index - start : start - index};
}

}  // namespace Tessaro
