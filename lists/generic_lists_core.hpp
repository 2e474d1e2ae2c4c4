/*
 * Treats a position as a gap between two cells, recorded as the cell before it, the cell after it
 * and the number of items in front of it. Front and Rear are worked out on demand, while the two
 * movable cursors are stored in the list and so must be corrected after each edit. Link and Unlink
 * change the chain, set the gap of the cursor they worked at, and then call Manage_Cursor for the
 * others. Insert, Remove and the searches build on these, and operations that can fail do so
 * before they change the list.
 */
#pragma once

// Generic_Lists: positions, stepping, cursor maintenance, and the core
// operations built on them. Included by generic_lists.hpp only.

#include "lists/generic_lists.hpp"

namespace Tessaro {

// ---- Positions and stepping ----

template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
auto Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Init_Cursor_Position(
    const List& list, Position where) noexcept -> Gap {
  // In an empty list all four positions are the same gap, the value Make_Empty also gives the
  // cursors.
  if (list.Item_Count == 0) return Gap{};
  switch (where) {
    case Position::Front:
      return Gap{nullptr, list.Front_Cell, 0};
    case Position::Rear:
      return Gap{list.Rear_Cell, nullptr, list.Item_Count};
    case Position::Cursor:
      return list.Cursor_Gap;
    case Position::Extra_Cursor:
      return list.Extra_Cursor_Gap;
  }
  return Gap{};
}

template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
auto Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Cursor_Link(
    List& list, Movable_Position which) noexcept -> Gap& {
  // Returns the stored gap itself, so assigning to the result moves the cursor; Get_Cursor_Link
  // gives a copy for reading.
  return Position(which) == Position::Cursor ? list.Cursor_Gap : list.Extra_Cursor_Gap;
}

template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
auto Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Get_Cursor_Link(
    const List& list, Movable_Position which) noexcept -> Gap {
  return Position(which) == Position::Cursor ? list.Cursor_Gap : list.Extra_Cursor_Gap;
}

// The neighbour rule: the cell next to where on the toward side, or none. With
// circular the ends meet: after the last cell comes the first.
template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
auto Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Get_Link(
    const List& list, Position where, Direction toward, bool circular) noexcept -> Cell* {
  if (list.Item_Count == 0) return nullptr;
  Cell* cell = nullptr;
  switch (where) {
    case Position::Front:
      cell = toward == Next ? list.Front_Cell : nullptr;
      break;
    case Position::Rear:
      cell = toward == Next ? nullptr : list.Rear_Cell;
      break;
    case Position::Cursor:
    case Position::Extra_Cursor: {
      const Gap gap = Get_Cursor_Link(list, As_Movable(where));
      cell = toward == Next ? gap.After : gap.Before;
      break;
    }
  }
  // With items A B C, Rear toward Next gives no cell, or A when circular. The list is not empty
  // here, so a circular lookup always finds a cell.
  if (cell == nullptr && circular) cell = toward == Next ? list.Front_Cell : list.Rear_Cell;
  return cell;
}

// A step toward Next passes the cell after the gap. From the rear gap it wraps
// to the front gap when circular (passing no item); otherwise the gap stays and
// the answer is false.
template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
bool Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Move_Forward_Cursor(
    const List& list, Gap& gap, bool circular) noexcept {
  if (gap.After != nullptr) {
    // The new gap is built in full before it is assigned, so gap.After is still the old cell while
    // its Next_Cell is read. In A B C, the gap at index 1 between A and B becomes the one at index
    // 2 between B and C.
    gap = Gap{gap.After, gap.After->Next_Cell, gap.Index + 1};
    return true;
  }
  if (circular && list.Item_Count > 0) {
    gap = Gap{nullptr, list.Front_Cell, 0};
    return true;
  }
  return false;
}

template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
bool Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Move_Back_Cursor(
    const List& list, Gap& gap, bool circular) noexcept {
  if (gap.Before != nullptr) {
    gap = Gap{gap.Before->Previous_Cell, gap.Before, gap.Index - 1};
    return true;
  }
  // An empty list has nowhere to wrap to, so the step fails there even when circular.
  if (circular && list.Item_Count > 0) {
    gap = Gap{list.Rear_Cell, nullptr, list.Item_Count};
    return true;
  }
  return false;
}

template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
bool Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Step(const List& list, Gap& gap,
                                                                Direction toward,
                                                                bool circular) noexcept {
  return toward == Next ? Move_Forward_Cursor(list, gap, circular)
                        : Move_Back_Cursor(list, gap, circular);
}

template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
auto Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Get_Direction(const List& list,
                                                                         Position a,
                                                                         Position b) noexcept
    -> Direction {
  // Equal indexes give Previous, so a caller for whom equal positions matter has to test for them
  // first.
  return Init_Cursor_Position(list, a).Index < Init_Cursor_Position(list, b).Index ? Next
                                                                                   : Previous;
}

// Brings the movable positions up to date after cell was inserted or removed
// at where; a movable where was already set by the operation itself. For an
// insertion at a movable where, old_gap_of_where is its gap before.
template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
void Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Manage_Cursor(
    List& list, Edit edit, Position where, Cell* cell, const Gap& old_gap_of_where) noexcept {
  // Only stored gaps need repair. The chain and its end pointers are already in their new state
  // here, but the gaps handled below still describe the old one.
  for (const Movable_Position which : {Cursor, Extra_Cursor}) {
    if (Position(which) == where) continue;
    Gap& gap = Cursor_Link(list, which);
    if (edit == Edit::Insertion) {
      switch (where) {
        case Position::Front:
          // A cursor at the front stays there, ahead of the new cell, so its Index remains 0.
          // Other gaps have one more item in front of them.
          if (gap.Before == nullptr) {
            gap.After = cell;
          } else {
            ++gap.Index;
          }
          break;
        case Position::Rear:
          // A cursor at the rear stays in front of the new last cell and is then no longer at the
          // rear. Gaps further forward see no change.
          if (gap.After == nullptr) gap.After = cell;
          break;
        case Position::Cursor:
        case Position::Extra_Cursor:
          // Two cursors that shared a gap part here. With both between A and B at index 1,
          // inserting X at Cursor leaves Cursor between X and B at index 2 and Extra_Cursor
          // between A and X at index 1. The comparison needs the old gap because where has already
          // moved on.
          if (gap == old_gap_of_where) {
            gap.After = cell;
          } else if (gap.Index > old_gap_of_where.Index) {
            ++gap.Index;
          }
          break;
      }
    } else {
      switch (where) {
        case Position::Front:
          // Front_Cell is already the cell that followed the removed one.
          if (gap.Before == nullptr) {
            gap.After = list.Front_Cell;
          } else if (gap.Before == cell) {
            // This gap lay just behind the removed cell, at index 1, and merges with the front
            // gap.
            gap = Gap{nullptr, gap.After, 0};
          } else {
            --gap.Index;
          }
          break;
        case Position::Rear:
          // The rear gap keeps its place at the end, now behind the new last cell and with one
          // item fewer in front of it. The gap just before the removed cell becomes the rear gap
          // without a change of Index.
          if (gap.After == nullptr) {
            gap = Gap{list.Rear_Cell, nullptr, gap.Index - 1};
          } else if (gap.After == cell) {
            gap.After = nullptr;
          }
          break;
        case Position::Cursor:
        case Position::Extra_Cursor: {
          // The gaps on both sides of the removed cell have become where's gap.
          const Gap where_gap = Get_Cursor_Link(list, As_Movable(where));
          // The gap in front of the removed cell still shares its Before with where's gap, and the
          // one behind it shares its After, so one match is enough. This also holds at the ends,
          // where the shared side is null.
          if (gap.Before == where_gap.Before || gap.After == where_gap.After) {
            gap = where_gap;
          } else if (Get_Direction(list, where, which) == Next) {
            --gap.Index;
          }
          break;
        }
      }
    }
  }
}

// ---- Core operations ----

template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
void Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Link(List& list, Cell* cell,
                                                                Position where) noexcept {
  // The first item leaves both cursors in front of it, whatever where is. In a list that already
  // has items, a cursor used as where ends up behind the new one.
  if (list.Item_Count == 0) {
    cell->Previous_Cell = nullptr;
    cell->Next_Cell = nullptr;
    list.Front_Cell = cell;
    list.Rear_Cell = cell;
    list.Cursor_Gap = Gap{nullptr, cell, 0};
    list.Extra_Cursor_Gap = list.Cursor_Gap;
    list.Item_Count = 1;
    return;
  }
  Gap old_gap_of_where;
  switch (where) {
    case Position::Front:
      cell->Previous_Cell = nullptr;
      cell->Next_Cell = list.Front_Cell;
      list.Front_Cell->Previous_Cell = cell;
      list.Front_Cell = cell;
      break;
    case Position::Rear:
      cell->Next_Cell = nullptr;
      cell->Previous_Cell = list.Rear_Cell;
      list.Rear_Cell->Next_Cell = cell;
      list.Rear_Cell = cell;
      break;
    case Position::Cursor:
    case Position::Extra_Cursor: {
      Gap& gap = Cursor_Link(list, As_Movable(where));
      old_gap_of_where = gap;
      // A null side of the gap makes Join move Front_Cell or Rear_Cell, so a cursor standing at an
      // end needs no case of its own. The two calls together set both links of the new cell.
      Join(list, gap.Before, cell);
      Join(list, cell, gap.After);
      gap = Gap{cell, old_gap_of_where.After, old_gap_of_where.Index + 1};
      break;
    }
  }
  Manage_Cursor(list, Edit::Insertion, where, cell, old_gap_of_where);
  ++list.Item_Count;
}

template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
auto Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Unlink(List& list, Position where,
                                                                  Direction toward, bool circular)
    -> Cell* {
  Cell* cell = Get_Link(list, where, toward, circular);
  // Thrown before anything is changed, so a failed removal leaves the list and its cursors as they
  // were.
  if (cell == nullptr) throw Missing_Item_Error();
  // Across the wrap a movable position's gap is not next to the cell, so the
  // removal of an end cell is handled as a removal at that end.
  if (circular) {
    // In A B C with Cursor at the rear, a circular step toward Next takes A. Treated as a removal
    // at Front, it lets Manage_Cursor lower Cursor's Index from 3 to 2 while Cursor stays behind
    // C.
    if (cell == list.Rear_Cell) {
      where = Position::Rear;
    } else if (cell == list.Front_Cell) {
      where = Position::Front;
    }
  }
  --list.Item_Count;
  if (list.Item_Count == 0) {
    // Resets both cursors too, as they may still point at the cell being handed out.
    Make_Empty(list);
    return cell;
  }
  // The cell leaves with its old links in place. The caller owns it from here and must pass it to
  // Link, which sets both links anew, or to Release.
  Cell* previous = cell->Previous_Cell;
  Cell* next = cell->Next_Cell;
  Join(list, previous, next);
  if (Is_Movable(where)) {
    Gap& gap = Cursor_Link(list, As_Movable(where));
    // Taking the item after the gap leaves the number in front of it unchanged; taking the one
    // before it lowers that number by one. With Cursor at index 2 of A B C, removing C keeps 2 and
    // removing B gives 1.
    gap =
        toward == Next ? Gap{gap.Before, next, gap.Index} : Gap{previous, gap.After, gap.Index - 1};
  }
  Manage_Cursor(list, Edit::Removal, where, cell, Gap{});
  return cell;
}

template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
void Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Insert(List& list, const Item_Type& item,
                                                                  Position where) {
  Check_Room(list, 1);
  // The cell is complete before Link touches the list, so a failed allocation or copy changes
  // nothing. It also means item may refer to an item of this same list.
  Link(list, Create_And_Assign_Cell(item), where);
}

template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
void Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Remove(List& list, Position where,
                                                                  Direction toward, bool circular) {
  Release(Unlink(list, where, toward, circular));
}

template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
Item_Type Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Get(const List& list,
                                                                    Position where,
                                                                    Direction toward,
                                                                    bool circular) {
  const Cell* cell = Get_Link(list, where, toward, circular);
  if (cell == nullptr) throw Missing_Item_Error();
  return cell->Item;
}

template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
void Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Set_Cursor(List& list, Count_Type count,
                                                                      Position from,
                                                                      Direction toward,
                                                                      bool circular,
                                                                      Movable_Position which) {
  if (count < 0) throw Cursor_Error();
  // An empty list accepts only a count of zero, and that leaves the cursors alone.
  if (list.Item_Count == 0) {
    if (count != 0) throw Cursor_Error();
    return;
  }
  // The walk runs on a local gap that is stored only at the end, so running off an end throws with
  // the cursor still in its old place. from may be the very cursor that is being set.
  Gap gap = Init_Cursor_Position(list, from);
  const Count_Type steps = circular ? count % list.Item_Count : count;
  for (Count_Type step = 0; step < steps; ++step) {
    if (!Step(list, gap, toward, circular)) throw Cursor_Error();
  }
  Cursor_Link(list, which) = gap;
}

template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
void Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Set_Cursor_At_Front(List& list) {
  Set_Cursor(list, 0, Front, Next, false, Cursor);
}

template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
void Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Move_Cursor_To_Next(List& list) {
  // Covers the empty list as well as the rear, which is why the result of the step below can be
  // ignored.
  if (list.Cursor_Gap.After == nullptr) throw Cursor_Error();
  Move_Forward_Cursor(list, list.Cursor_Gap, false);
}

template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
bool Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Is_Cursor_At_Rear(const List& list) {
  // Also true for an empty list, where both sides are null. In a list with items Rear_Cell is set,
  // so a cursor at the front does not match.
  return list.Cursor_Gap.Before == list.Rear_Cell;
}

template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
bool Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Find_And_Set_Cursor(
    List& list, const Item_Type& item, Position from, Direction toward, bool circular,
    Movable_Position which) {
  if (list.Item_Count == 0) return false;
  const Gap start = Init_Cursor_Position(list, from);
  Cell* cell = toward == Next ? start.After : start.Before;
  Count_Type index = 0;  // the number of items before cell
  if (cell != nullptr) {
    // Going back, the first cell looked at is itself one of the items counted by start.Index. From
    // Rear in A B C that is C, with 3 - 1 = 2 items before it.
    index = toward == Next ? start.Index : start.Index - 1;
  } else if (!circular) {
    return false;
  } else {
    // The start lies at the end the search is heading for, so a circular search begins at the
    // opposite end.
    cell = toward == Next ? list.Front_Cell : list.Rear_Cell;
    index = toward == Next ? 0 : list.Item_Count - 1;
  }
  const Item_Equality equal{};
  // The limit ends a circular search after one full round, when each item has been compared once.
  // Without circular the search stops at the end of the chain instead.
  for (Count_Type looked_at = 0; looked_at < list.Item_Count; ++looked_at) {
    if (equal(cell->Item, item)) {
      // The cursor lands on the near side of the match, so the found item is the next one in the
      // direction of the search. Repeating the search from that cursor finds the same item again
      // unless the cursor is first moved past it. When nothing matches, the cursor is not touched.
      Cursor_Link(list, which) = toward == Next ? Gap{cell->Previous_Cell, cell, index}
                                                : Gap{cell, cell->Next_Cell, index + 1};
      return true;
    }
    if (toward == Next) {
      cell = cell->Next_Cell;
      ++index;
    } else {
      cell = cell->Previous_Cell;
      --index;
    }
    if (cell == nullptr) {
      if (!circular) return false;
      // Cell and index have to wrap together, or the stored gap would carry an Index that does not
      // fit its cells.
      cell = toward == Next ? list.Front_Cell : list.Rear_Cell;
      index = toward == Next ? 0 : list.Item_Count - 1;
    }
  }
  return false;
}

}  // namespace Tessaro
