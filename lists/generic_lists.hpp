#pragma once

// Ordered lists of items held in doubly linked cells, with four positions:
// Front, Rear, Cursor and Extra_Cursor. This header is the interface; the
// template bodies are in the implementation headers included at its end:
// generic_lists_cells.hpp (the list handle, cells and the shared free list),
// generic_lists_core.hpp (positions, stepping, insertion and removal) and
// generic_lists_editing.hpp (ranges, copying, moving and comparing).

#include <cstddef>
#include <cstdint>
#include <string>

#include "support/base/failures.hpp"

namespace Tessaro {

template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
class Generic_Lists;

namespace Lists {

// The places an operation can name. Each is a gap between items: the gap
// before the first item, the gap after the last one, and two movable gaps.
enum class Position { Front, Rear, Cursor, Extra_Cursor };

// Which neighbour of a gap is meant: the item before it or the item after it.
enum class Direction { Previous, Next };

// The positions an operation may move or store into (Cursor and Extra_Cursor).
// It widens to Position wherever a Position is expected; nothing narrows to it,
// so an operation cannot be asked to store into Front or Rear.
class Movable_Position {
public:
  constexpr operator Position() const noexcept { return Where_; }

private:
  template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
  friend class Tessaro::Generic_Lists;

  constexpr explicit Movable_Position(Position where) noexcept : Where_(where) {}

  Position Where_;
};

// Looks at the cells of one instance's lists, for the checks of the tests and
// the fuzzer; it is defined with them, never in the program.
template <typename Instance>
class Internals;

}  // namespace Lists

// An operation names an item by a position and a direction: the item just
// after the gap (Next) or just before it (Previous); with Circular the list is
// read as a ring. Every insertion and removal keeps both movable positions up
// to date. An operation that raises leaves every list as it was.
//
// Item_Equality is a function object comparing two items. Unit_Traits names the
// instance for its failures: Unit_Traits::Unit_Path ("TESSARO.STRING_LISTS")
// prefixes their full names.
//
// Released cells may be kept on a free list shared by every list of one
// instance, up to a maximum that starts at 0. Lists of one instance must not be
// used from more than one thread.
template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
class Generic_Lists {
public:
  using Count_Type = std::int32_t;
  using Position = Lists::Position;
  using Movable_Position = Lists::Movable_Position;
  using Direction = Lists::Direction;

  static constexpr Position Front = Position::Front;
  static constexpr Position Rear = Position::Rear;
  static constexpr Movable_Position Cursor{Position::Cursor};
  static constexpr Movable_Position Extra_Cursor{Position::Extra_Cursor};
  static constexpr Direction Previous = Direction::Previous;
  static constexpr Direction Next = Direction::Next;

  // A step that would leave the list, or a movement in an empty list.
  class Cursor_Error : public Failure {
  public:
    Cursor_Error() : Failure(std::string(Unit_Traits::Unit_Path) + ".CURSOR_ERROR") {}
  };

  // No item next to the position on the side asked for.
  class Missing_Item_Error : public Failure {
  public:
    Missing_Item_Error() : Failure(std::string(Unit_Traits::Unit_Path) + ".MISSING_ITEM_ERROR") {}
  };

private:
  struct Cell {
    Item_Type Item;
    Cell* Next_Cell = nullptr;
    Cell* Previous_Cell = nullptr;
  };

  // A place between items. Index is the number of items before it, so two
  // positions are compared without a walk.
  struct Gap {
    Cell* Before = nullptr;
    Cell* After = nullptr;
    Count_Type Index = 0;

    friend bool operator==(const Gap&, const Gap&) = default;
  };

public:
  // A list owns its cells and their items. It is a handle on its chain of
  // cells: it cannot be copied (Assign copies item by item), it can be moved
  // (the source becomes empty), and it releases its cells when destroyed.
  class List {
  public:
    constexpr List() noexcept = default;
    List(const List&) = delete;
    List& operator=(const List&) = delete;
    List(List&& other) noexcept;
    List& operator=(List&& other) noexcept;
    ~List();

    // Same number of items, pairwise equal from front to rear; the movable
    // positions are not compared.
    friend bool operator==(const List& left, const List& right) {
      return Generic_Lists::Are_Equal(left, right);
    }

  private:
    friend class Generic_Lists;
    friend class Lists::Internals<Generic_Lists>;

    Cell* Front_Cell = nullptr;
    Cell* Rear_Cell = nullptr;
    Gap Cursor_Gap;
    Gap Extra_Cursor_Gap;
    Count_Type Item_Count = 0;
  };

  // The list with no cells; every list starts out equal to it.
  static const List Empty_List;

  // ---- Core operations ----

  // Inserts a copy of item into the gap where. Into an empty list the item
  // goes in with both movable positions before it; at a movable position that
  // position moves behind the new item. Raises what allocation raises, and
  // std::length_error when the count would pass Count_Type's range.
  static void Insert(List& list, const Item_Type& item, Position where);

  // Removes the item next to where on the toward side. Raises
  // Missing_Item_Error when there is none.
  static void Remove(List& list, Position where, Direction toward, bool circular);

  // A copy of the item next to where on the toward side; Missing_Item_Error
  // when there is none.
  static Item_Type Get(const List& list, Position where, Direction toward, bool circular);

  // Puts which count steps away from from. With circular, count is taken
  // modulo the item count and the wrap from one end gap to the other is a step
  // of its own. Raises Cursor_Error for a negative count, a non-zero count in
  // an empty list, or a step off an end without circular.
  static void Set_Cursor(List& list, Count_Type count, Position from, Direction toward,
                         bool circular, Movable_Position which);
  static void Set_Cursor_At_Front(List& list);
  // Steps Cursor over the item after it; Cursor_Error at the rear gap.
  static void Move_Cursor_To_Next(List& list);
  // True when nothing follows Cursor (also in an empty list).
  static bool Is_Cursor_At_Rear(const List& list);

  // Searches for item starting with the neighbour of from on the toward side
  // (once around with circular). When found, which is put next to it so that
  // Get (list, which, toward, false) returns it; otherwise nothing changes.
  static bool Find_And_Set_Cursor(List& list, const Item_Type& item, Position from,
                                  Direction toward, bool circular, Movable_Position which);

  static Count_Type Size(const List& list) noexcept { return list.Item_Count; }
  static bool Is_Empty(const List& list) noexcept { return list.Item_Count == 0; }

  // Releases every cell; the list becomes Empty_List.
  static void Destroy(List& list) noexcept;

  // The most cells the shared free list may keep (0 when the program cannot
  // arrange to free them at its end); extra kept cells are freed.
  static void Set_Max_Free_List_Size(std::size_t new_size) noexcept;
  static std::size_t Get_Free_List_Size() noexcept { return Free_List_Size; }
  static std::size_t Get_Max_Free_List_Size() noexcept { return Max_Free_List_Size; }

  // ---- Editing and comparison ----
  // A range (from, to, toward, circular) is the items passed over when stepping
  // from the gap of from toward toward until the gap of to is reached. Two list
  // arguments are the same list when they share their first cell.

  // Target becomes an item-by-item copy of source, both movable positions at
  // its front gap. Nothing happens when both are the same list.
  static void Assign(List& target, const List& source);

  // Inserts copies of the range into target at where, standing in walk order
  // at Front and Rear. Without circular the walk goes the way to lies from
  // from, whatever toward says. Raises what Insert raises.
  static void Copy(List& target, const List& source, Position where, Position from,
                   Direction toward, Position to, bool circular);

  // Replaces the item next to where; Missing_Item_Error when there is none.
  static void Set(List& list, const Item_Type& item, Position where, Direction toward,
                  bool circular);

  // Item receives the item next to where, which is then removed. On
  // Missing_Item_Error neither item nor the list has changed.
  static void Remove(List& list, Item_Type& item, Position where, Direction toward, bool circular);

  // Exchanges the places of two items by relinking their cells; positions keep
  // their Index. Missing_Item_Error when either item does not exist.
  static void Swap(List& list, Position where_1, Direction toward_1, Position where_2,
                   Direction toward_2, bool circular);

  // Takes the item next to from out of source and inserts it into target at
  // where; the cell itself changes places, so nothing is copied. Raises
  // Missing_Item_Error when source has no such item, and std::length_error when
  // another target is full.
  static void Move(List& target, List& source, Position where, Position from, Direction toward,
                   bool circular);

  // Moves the range out of source into target at where, in the order Copy
  // would give, by relinking its cells. Within one list a range holding every
  // item keeps its walk order, and a movable where ends behind it. Raises only
  // std::length_error, when another target has no room for the range.
  static void Move(List& target, List& source, Position to, Position where, Position from,
                   Direction toward, bool circular);

  // How many items from the neighbour of from onward (once around with
  // circular) equal item.
  static Count_Type Number(const List& list, const Item_Type& item, Position from, Direction toward,
                           bool circular);

  // Some item equals item.
  static bool Is_Present(const List& list, const Item_Type& item);

  // The same number of items, pairwise equal from front to rear.
  static bool Are_Equal(const List& left, const List& right);

  // From an end: the items before which (toward Next) or after it (toward
  // Previous). From a movable position: the steps toward toward, with the wrap
  // between the end gaps counted as one.
  static Count_Type Cursor_Position(const List& list, Position from, Direction toward,
                                    Movable_Position which);

  struct Cursor_Distance {
    Direction Toward;
    Count_Type Count;
  };
  // Which way and how far which lies from from, without a wrap; (Previous, 0)
  // when both movable positions are at one gap, (Next, 0) in an empty list.
  static Cursor_Distance Cursor_Position(const List& list, Position from, Movable_Position which);

private:
  friend class Lists::Internals<Generic_Lists>;

  enum class Edit { Insertion, Removal };

  static Movable_Position As_Movable(Position where) noexcept { return Movable_Position(where); }
  static bool Is_Movable(Position where) noexcept {
    return where == Position::Cursor || where == Position::Extra_Cursor;
  }
  static bool Is_Same_List(const List& left, const List& right) noexcept {
    return left.Front_Cell == right.Front_Cell;
  }
  static Direction Other_Direction(Direction toward) noexcept {
    return toward == Direction::Next ? Direction::Previous : Direction::Next;
  }

  // Cells and the free list (generic_lists_cells.hpp).
  static void Make_Empty(List& list) noexcept;
  static Cell* Create_And_Assign_Cell(const Item_Type& item);
  static void Release(Cell* cell) noexcept;
  // Makes next follow previous in the chain; a missing one is the list's end.
  static void Join(List& list, Cell* previous, Cell* next) noexcept;
  // Raises std::length_error unless count more items fit into list.
  static void Check_Room(const List& list, Count_Type count);
  static void Release_Free_List_At_Exit() noexcept;

  // Positions, stepping and cursor maintenance (generic_lists_core.hpp).
  static Gap Init_Cursor_Position(const List& list, Position where) noexcept;
  static Gap Get_Cursor_Link(const List& list, Movable_Position which) noexcept;
  static Gap& Cursor_Link(List& list, Movable_Position which) noexcept;
  static Cell* Get_Link(const List& list, Position where, Direction toward, bool circular) noexcept;
  static bool Move_Forward_Cursor(const List& list, Gap& gap, bool circular) noexcept;
  static bool Move_Back_Cursor(const List& list, Gap& gap, bool circular) noexcept;
  static bool Step(const List& list, Gap& gap, Direction toward, bool circular) noexcept;
  static Direction Get_Direction(const List& list, Position a, Position b) noexcept;
  static void Manage_Cursor(List& list, Edit edit, Position where, Cell* cell,
                            const Gap& old_gap_of_where) noexcept;
  // Insert and Remove without the cell's allocation and release: the cell is
  // linked in at where, or taken out and handed back. Unlink raises
  // Missing_Item_Error, before any change, when there is no such item.
  static void Link(List& list, Cell* cell, Position where) noexcept;
  static Cell* Unlink(List& list, Position where, Direction toward, bool circular);

  // Ranges (generic_lists_editing.hpp).
  static bool Holds_No_Item(const Gap& a, const Gap& b, Direction toward) noexcept;
  // The early returns shared by Copy and the range Move: false when the range
  // holds nothing to walk; without Circular, Toward becomes the way To lies.
  static bool Is_Range_To_Walk(const List& source, Position from, Position to, Direction& toward,
                               bool circular) noexcept;
  template <typename Visitor>
  static void Walk_Range(const List& list, Position from, Position to, Direction toward,
                         bool circular, Visitor visit);
  static Count_Type Range_Length(const List& list, Position from, Position to, Direction toward,
                                 bool circular) noexcept;
  static bool Is_Between(const List& list, Position from, Position to, Position point,
                         Direction toward, bool circular) noexcept;
  static void Create_Intermediate(const List& source, List& temporary, Position from, Position to,
                                  Direction toward, bool circular);
  static bool Would_Take_Back(const List& list, Position where, Position from,
                              Direction toward) noexcept;
  static void Move_Items(List& target, Position where, List& source, Position from, Position to,
                         Direction toward, bool circular, Count_Type count);
  static void Move_Through_Intermediate(List& list, Position where, Position from, Direction toward,
                                        bool circular, Count_Type count);

  static Cell* Free_List;
  static std::size_t Free_List_Size;
  static std::size_t Max_Free_List_Size;
  static bool Release_At_Exit_Registered;
};

}  // namespace Tessaro

// Member definitions follow the class so that an instance can be compiled once
// (explicit instantiation) and declared extern everywhere else.
#include "lists/generic_lists_cells.hpp"
#include "lists/generic_lists_core.hpp"
#include "lists/generic_lists_editing.hpp"
