#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "support/failures.hpp"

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

}  // namespace Lists

// Ordered lists of items held in doubly linked cells, with four positions:
// Front, Rear, Cursor and Extra_Cursor. An operation names an item by a
// position and a direction: the item just after the gap (Next) or just before
// it (Previous); with Circular the list is read as a ring. Every insertion and
// removal keeps both movable positions up to date.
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
  // std::length_error when the count would pass Count_Type's range, before the
  // list changes.
  static void Insert(List& list, const Item_Type& item, Position where);

  // Removes the item next to where on the toward side. Raises
  // Missing_Item_Error (list unchanged) when there is none.
  static void Remove(List& list, Position where, Direction toward, bool circular);

  // A copy of the item next to where on the toward side; Missing_Item_Error
  // when there is none.
  static Item_Type Get(const List& list, Position where, Direction toward, bool circular);

  // Puts which count steps away from from. With circular, count is taken
  // modulo the item count and the wrap from one end gap to the other is a step
  // of its own. Raises Cursor_Error (which unchanged) for a negative count, a
  // non-zero count in an empty list, or a step off an end without circular.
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
  // from, whatever toward says. Raises nothing of its own.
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
  // where. Missing_Item_Error when source has no such item.
  static void Move(List& target, List& source, Position where, Position from, Direction toward,
                   bool circular);

  // Moves the range out of source into target at where, in the order Copy
  // would give. Raises nothing of its own.
  static void Move(List& target, List& source, Position to, Position where, Position from,
                   Direction toward, bool circular);

  // How many items from the neighbour of from onward (once around with
  // circular) equal item.
  static Count_Type Number(const List& list, const Item_Type& item, Position from, Direction toward,
                           bool circular);

  static bool Is_Present(const List& list, const Item_Type& item);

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

  // ---- Inspection, for checks and diagnostics ----

  // Where a movable position stands: its Index and copies of its neighbours.
  struct Position_View {
    Count_Type Index;
    std::optional<Item_Type> Item_Before;
    std::optional<Item_Type> Item_After;
  };
  static Position_View Inspect(const List& list, Movable_Position which);

  // Copies of every item, from front to rear.
  static std::vector<Item_Type> Items(const List& list);

  // True when every invariant of the list holds: one chain both ways,
  // Item_Count cells, and each movable gap between neighbours at its Index.
  static bool Is_Well_Formed(const List& list);

  // True when both lists hold the same five fields (the same handle).
  static bool Is_Identical(const List& left, const List& right) noexcept;

private:
  enum class Edit { Insertion, Removal };

  static Movable_Position As_Movable(Position where) noexcept { return Movable_Position(where); }
  static bool Is_Movable(Position where) noexcept {
    return where == Position::Cursor || where == Position::Extra_Cursor;
  }
  static bool Is_Same_List(const List& left, const List& right) noexcept {
    return left.Front_Cell == right.Front_Cell;
  }
  static void Make_Empty(List& list) noexcept;

  static Gap Init_Cursor_Position(const List& list, Position where) noexcept;
  static Gap Get_Cursor_Link(const List& list, Movable_Position which) noexcept;
  static void Put_Cursor_Link(List& list, Movable_Position which, const Gap& gap) noexcept;
  static Gap& Cursor_Link(List& list, Movable_Position which) noexcept;
  static Cell* Get_Link(const List& list, Position where, Direction toward, bool circular) noexcept;
  static bool Move_Forward_Cursor(const List& list, Gap& gap, bool circular) noexcept;
  static bool Move_Back_Cursor(const List& list, Gap& gap, bool circular) noexcept;
  static bool Step(const List& list, Gap& gap, Direction toward, bool circular) noexcept;
  static Direction Other_Direction(Direction toward) noexcept {
    return toward == Direction::Next ? Direction::Previous : Direction::Next;
  }
  static Direction Get_Direction(const List& list, Position a, Position b) noexcept;
  static void Manage_Cursor(List& list, Edit edit, Position where, Cell* cell,
                            const Gap& old_gap_of_where) noexcept;
  static Cell* Create_And_Assign_Cell(const Item_Type& item);
  static void Release(Cell* cell) noexcept;
  // Makes Next follow Previous in the chain; a missing one is the list's end.
  static void Join(List& list, Cell* previous, Cell* next) noexcept;
  static void Release_Free_List_At_Exit() noexcept;

  static bool Holds_No_Item(const Gap& a, const Gap& b, Direction toward) noexcept;
  // The early returns shared by Copy and the range Move: false when the range
  // holds nothing to walk; without Circular, Toward becomes the way To lies.
  static bool Is_Range_To_Walk(const List& source, Position from, Position to, Direction& toward,
                               bool circular) noexcept;
  template <typename Visitor>
  static void Walk_Range(const List& list, Position from, Position to, Direction toward,
                         bool circular, Visitor visit);
  static std::vector<Cell*> Range_Cells(const List& list, Position from, Position to,
                                        Direction toward, bool circular);
  static std::size_t Range_Length(const List& list, Position from, Position to, Direction toward,
                                  bool circular);
  static bool Is_Between(const List& list, Position from, Position to, Position point,
                         Direction toward, bool circular) noexcept;
  static void Create_Intermediate(const List& source, List& temporary, Position from, Position to,
                                  Direction toward, bool circular);
  static bool Would_Take_Back(const List& list, Position where, Position from,
                              Direction toward) noexcept;
  static void Move_Items(List& target, Position where, List& source, Position from, Position to,
                         Direction toward, bool circular, std::size_t count);
  static void Move_Through_Intermediate(List& list, Position where, Position from, Position to,
                                        Direction toward, bool circular);

  static Cell* Free_List;
  static std::size_t Free_List_Size;
  static std::size_t Max_Free_List_Size;
  static bool Release_At_Exit_Registered;
};

// ---- Definitions ----
// Member definitions follow the class so that an instance can be compiled once
// (explicit instantiation) and declared extern everywhere else.

// ---- Shared state ----

template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
typename Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Cell*
    Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Free_List = nullptr;

template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
std::size_t Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Free_List_Size = 0;

template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
std::size_t Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Max_Free_List_Size = 0;

template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
bool Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Release_At_Exit_Registered = false;

template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
const typename Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::List
    Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Empty_List{};

// ---- List ----

template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::List::List(List&& other) noexcept
    : Front_Cell(other.Front_Cell),
      Rear_Cell(other.Rear_Cell),
      Cursor_Gap(other.Cursor_Gap),
      Extra_Cursor_Gap(other.Extra_Cursor_Gap),
      Item_Count(other.Item_Count) {
  Make_Empty(other);
}

template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
auto Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::List::operator=(List&& other) noexcept
    -> List& {
  if (this != &other) {
    Destroy(*this);
    Front_Cell = other.Front_Cell;
    Rear_Cell = other.Rear_Cell;
    Cursor_Gap = other.Cursor_Gap;
    Extra_Cursor_Gap = other.Extra_Cursor_Gap;
    Item_Count = other.Item_Count;
    Make_Empty(other);
  }
  return *this;
}

template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::List::~List() {
  Destroy(*this);
}

template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
void Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Make_Empty(List& list) noexcept {
  list.Front_Cell = nullptr;
  list.Rear_Cell = nullptr;
  list.Cursor_Gap = Gap{};
  list.Extra_Cursor_Gap = Gap{};
  list.Item_Count = 0;
}

// ---- Positions and stepping ----

template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
auto Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Init_Cursor_Position(
    const List& list, Position where) noexcept -> Gap {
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
  return Position(which) == Position::Cursor ? list.Cursor_Gap : list.Extra_Cursor_Gap;
}

template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
auto Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Get_Cursor_Link(
    const List& list, Movable_Position which) noexcept -> Gap {
  return Position(which) == Position::Cursor ? list.Cursor_Gap : list.Extra_Cursor_Gap;
}

template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
void Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Put_Cursor_Link(
    List& list, Movable_Position which, const Gap& gap) noexcept {
  Cursor_Link(list, which) = gap;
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
  return Init_Cursor_Position(list, a).Index < Init_Cursor_Position(list, b).Index ? Next
                                                                                   : Previous;
}

// Brings the movable positions up to date after cell was inserted or removed
// at where; a movable where was already set by the operation itself. For an
// insertion at a movable where, old_gap_of_where is its gap before.
template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
void Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Manage_Cursor(
    List& list, Edit edit, Position where, Cell* cell, const Gap& old_gap_of_where) noexcept {
  for (const Movable_Position which : {Cursor, Extra_Cursor}) {
    if (Position(which) == where) continue;
    Gap& gap = Cursor_Link(list, which);
    if (edit == Edit::Insertion) {
      switch (where) {
        case Position::Front:
          if (gap.Before == nullptr) {
            gap.After = cell;
          } else {
            ++gap.Index;
          }
          break;
        case Position::Rear:
          if (gap.After == nullptr) gap.After = cell;
          break;
        case Position::Cursor:
        case Position::Extra_Cursor:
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
          if (gap.Before == nullptr) {
            gap.After = list.Front_Cell;
          } else if (gap.Before == cell) {
            gap = Gap{nullptr, gap.After, 0};
          } else {
            --gap.Index;
          }
          break;
        case Position::Rear:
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

// ---- Cells and the free list ----

template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
auto Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Create_And_Assign_Cell(
    const Item_Type& item) -> Cell* {
  if (Free_List == nullptr) return new Cell{item, nullptr, nullptr};
  Cell* cell = Free_List;
  cell->Item = item;  // if the copy fails the cell is still on the free list
  Free_List = cell->Next_Cell;
  --Free_List_Size;
  cell->Next_Cell = nullptr;
  cell->Previous_Cell = nullptr;
  return cell;
}

template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
void Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Join(List& list, Cell* previous,
                                                                Cell* next) noexcept {
  if (previous != nullptr) {
    previous->Next_Cell = next;
  } else {
    list.Front_Cell = next;
  }
  if (next != nullptr) {
    next->Previous_Cell = previous;
  } else {
    list.Rear_Cell = previous;
  }
}

template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
void Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Release(Cell* cell) noexcept {
  if (Free_List_Size < Max_Free_List_Size) {
    cell->Previous_Cell = nullptr;
    cell->Next_Cell = Free_List;
    Free_List = cell;
    ++Free_List_Size;
    return;
  }
  delete cell;
}

// Runs when the program ends. From then on every released cell is freed at
// once, so lists destroyed later in the program's end still free their cells.
template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
void Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Release_Free_List_At_Exit() noexcept {
  Set_Max_Free_List_Size(0);
}

template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
void Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Set_Max_Free_List_Size(
    std::size_t new_size) noexcept {
  while (Free_List_Size > new_size) {
    Cell* cell = Free_List;
    Free_List = cell->Next_Cell;
    --Free_List_Size;
    delete cell;
  }
  // Kept cells are freed when the program ends; where that cannot be
  // arranged, no cell is kept.
  if (new_size > 0 && !Release_At_Exit_Registered) {
    Release_At_Exit_Registered = std::atexit(&Release_Free_List_At_Exit) == 0;
  }
  Max_Free_List_Size = Release_At_Exit_Registered ? new_size : 0;
}

template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
void Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Destroy(List& list) noexcept {
  Cell* cell = list.Front_Cell;
  while (cell != nullptr) {
    Cell* next = cell->Next_Cell;
    Release(cell);
    cell = next;
  }
  Make_Empty(list);
}

// ---- Core operations ----

template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
void Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Insert(List& list, const Item_Type& item,
                                                                  Position where) {
  if (list.Item_Count == std::numeric_limits<Count_Type>::max()) {
    throw std::length_error(std::string(Unit_Traits::Unit_Path) + ".INSERT: list is full");
  }
  Cell* cell = Create_And_Assign_Cell(item);
  if (list.Item_Count == 0) {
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
      cell->Next_Cell = list.Front_Cell;
      list.Front_Cell->Previous_Cell = cell;
      list.Front_Cell = cell;
      break;
    case Position::Rear:
      cell->Previous_Cell = list.Rear_Cell;
      list.Rear_Cell->Next_Cell = cell;
      list.Rear_Cell = cell;
      break;
    case Position::Cursor:
    case Position::Extra_Cursor: {
      Gap& gap = Cursor_Link(list, As_Movable(where));
      old_gap_of_where = gap;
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
void Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Remove(List& list, Position where,
                                                                  Direction toward, bool circular) {
  Cell* cell = Get_Link(list, where, toward, circular);
  if (cell == nullptr) throw Missing_Item_Error();
  // Across the wrap a movable position's gap is not next to the cell, so the
  // removal of an end cell is handled as a removal at that end.
  if (circular) {
    if (cell == list.Rear_Cell) {
      where = Position::Rear;
    } else if (cell == list.Front_Cell) {
      where = Position::Front;
    }
  }
  --list.Item_Count;
  if (list.Item_Count == 0) {
    Make_Empty(list);
    Release(cell);
    return;
  }
  Cell* previous = cell->Previous_Cell;
  Cell* next = cell->Next_Cell;
  Join(list, previous, next);
  if (Is_Movable(where)) {
    Gap& gap = Cursor_Link(list, As_Movable(where));
    gap =
        toward == Next ? Gap{gap.Before, next, gap.Index} : Gap{previous, gap.After, gap.Index - 1};
  }
  Manage_Cursor(list, Edit::Removal, where, cell, Gap{});
  Release(cell);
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
  if (list.Item_Count == 0) {
    if (count != 0) throw Cursor_Error();
    return;
  }
  Gap gap = Init_Cursor_Position(list, from);
  const Count_Type steps = circular ? count % list.Item_Count : count;
  for (Count_Type step = 0; step < steps; ++step) {
    if (!Step(list, gap, toward, circular)) throw Cursor_Error();
  }
  Put_Cursor_Link(list, which, gap);
}

template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
void Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Set_Cursor_At_Front(List& list) {
  Set_Cursor(list, 0, Front, Next, false, Cursor);
}

template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
void Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Move_Cursor_To_Next(List& list) {
  if (list.Cursor_Gap.After == nullptr) throw Cursor_Error();
  Move_Forward_Cursor(list, list.Cursor_Gap, false);
}

template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
bool Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Is_Cursor_At_Rear(const List& list) {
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
    index = toward == Next ? start.Index : start.Index - 1;
  } else if (!circular) {
    return false;
  } else {
    cell = toward == Next ? list.Front_Cell : list.Rear_Cell;
    index = toward == Next ? 0 : list.Item_Count - 1;
  }
  const Item_Equality equal{};
  for (Count_Type looked_at = 0; looked_at < list.Item_Count; ++looked_at) {
    if (equal(cell->Item, item)) {
      Put_Cursor_Link(list, which,
                      toward == Next ? Gap{cell->Previous_Cell, cell, index}
                                     : Gap{cell, cell->Next_Cell, index + 1});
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
      cell = toward == Next ? list.Front_Cell : list.Rear_Cell;
      index = toward == Next ? 0 : list.Item_Count - 1;
    }
  }
  return false;
}

// ---- Ranges ----

template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
bool Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Holds_No_Item(
    const Gap& a, const Gap& b, Direction toward) noexcept {
  return toward == Next ? a.After == nullptr && b.Before == nullptr
                        : a.Before == nullptr && b.After == nullptr;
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
auto Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Range_Cells(const List& list,
                                                                       Position from, Position to,
                                                                       Direction toward,
                                                                       bool circular)
    -> std::vector<Cell*> {
  std::vector<Cell*> cells;
  Walk_Range(list, from, to, toward, circular, [&cells](Cell* cell) { cells.push_back(cell); });
  return cells;
}

template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
std::size_t Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Range_Length(
    const List& list, Position from, Position to, Direction toward, bool circular) {
  std::size_t length = 0;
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

template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
void Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Create_Intermediate(
    const List& source, List& temporary, Position from, Position to, Direction toward,
    bool circular) {
  for (const Cell* cell : Range_Cells(source, from, to, toward, circular)) {
    Insert(temporary, cell->Item, Position::Rear);
  }
}

// ---- Editing and comparison ----

template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
void Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Assign(List& target,
                                                                  const List& source) {
  if (Is_Same_List(target, source)) return;
  Destroy(target);
  for (const Cell* cell = source.Front_Cell; cell != nullptr; cell = cell->Next_Cell) {
    Insert(target, cell->Item, Position::Rear);
  }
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

template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
void Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Copy(List& target, const List& source,
                                                                Position where, Position from,
                                                                Direction toward, Position to,
                                                                bool circular) {
  if (!Is_Range_To_Walk(source, from, to, toward, circular)) return;
  // Copies inserted inside the range would be read again: read from a copy.
  List temporary;
  std::vector<Cell*> cells;
  if (Is_Same_List(target, source) && Is_Between(source, from, to, where, toward, circular)) {
    Create_Intermediate(source, temporary, from, to, toward, circular);
    cells = Range_Cells(temporary, Position::Front, Position::Rear, Next, false);
  } else {
    cells = Range_Cells(source, from, to, toward, circular);
  }
  // At Front each copy goes before the one inserted last, so the range is
  // taken from its to end for the copies to stand in walk order.
  if (where == Position::Front) {
    for (auto cell = cells.rbegin(); cell != cells.rend(); ++cell) {
      Insert(target, (*cell)->Item, where);
    }
  } else {
    for (const Cell* cell : cells) Insert(target, cell->Item, where);
  }
  Destroy(temporary);
}

template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
void Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Set(List& list, const Item_Type& item,
                                                               Position where, Direction toward,
                                                               bool circular) {
  Cell* cell = Get_Link(list, where, toward, circular);
  if (cell == nullptr) throw Missing_Item_Error();
  cell->Item = item;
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
  if (Is_Same_List(target, source) &&
      Init_Cursor_Position(source, where) == Init_Cursor_Position(source, from)) {
    return;
  }
  Item_Type item = Get(source, from, toward, circular);
  Remove(source, from, toward, circular);
  Insert(target, item, where);
}

// Within one list, with where at the gap of from: whether the item just
// inserted at where would be the next one taken at from, so that moving a
// range of more than one item item by item would take that item again and
// again and never reach the end of the range. An insertion leaves where (and Rear) behind the new
// item and every other position at that gap in front of it.
template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
bool Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Would_Take_Back(
    const List& list, Position where, Position from, Direction toward) noexcept {
  if (where == Position::Front) return false;
  if (!(Init_Cursor_Position(list, where) == Init_Cursor_Position(list, from))) return false;
  const bool from_is_behind_new_item = where == from || from == Position::Rear;
  return (toward == Next) != from_is_behind_new_item;
}

// Takes count items out of source, each from the from end of what is left of
// the range (from the to end when inserting at Front), into target at where.
template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
void Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Move_Items(List& target, Position where,
                                                                      List& source, Position from,
                                                                      Position to, Direction toward,
                                                                      bool circular,
                                                                      std::size_t count) {
  const Position take_at = where == Position::Front ? to : from;
  const Direction take_toward = where == Position::Front ? Other_Direction(toward) : toward;
  for (; count > 0; --count) {
    Item_Type item = Get(source, take_at, take_toward, circular);
    Remove(source, take_at, take_toward, circular);
    Insert(target, item, where);
  }
}

template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
void Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Move_Through_Intermediate(
    List& list, Position where, Position from, Position to, Direction toward, bool circular) {
  List temporary;
  Create_Intermediate(list, temporary, from, to, toward, circular);
  for (Count_Type removed = 0; removed < temporary.Item_Count; ++removed) {
    Remove(list, from, toward, circular);
  }
  Move_Items(list, where, temporary, Position::Front, Position::Rear, Next, false,
             static_cast<std::size_t>(temporary.Item_Count));
}

template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
void Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Move(List& target, List& source,
                                                                Position to, Position where,
                                                                Position from, Direction toward,
                                                                bool circular) {
  if (!Is_Range_To_Walk(source, from, to, toward, circular)) return;
  const std::size_t length = Range_Length(source, from, to, toward, circular);
  if (Is_Same_List(target, source)) {
    if (Is_Between(source, from, to, where, toward, circular)) {
      // Toward Next the items would land where they already stand.
      if (toward == Next &&
          (!circular || !Is_Between(source, from, to, Position::Rear, toward, circular))) {
        return;
      }
      Move_Through_Intermediate(source, where, from, to, toward, circular);
      return;
    }
    if (length > 1 && Would_Take_Back(source, where, from, toward)) {
      Move_Through_Intermediate(source, where, from, to, toward, circular);
      return;
    }
  }
  Move_Items(target, where, source, from, to, toward, circular, length);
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

// ---- Inspection ----

template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
auto Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Inspect(const List& list,
                                                                   Movable_Position which)
    -> Position_View {
  const Gap gap = Get_Cursor_Link(list, which);
  Position_View view{gap.Index, std::nullopt, std::nullopt};
  if (gap.Before != nullptr) view.Item_Before = gap.Before->Item;
  if (gap.After != nullptr) view.Item_After = gap.After->Item;
  return view;
}

template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
std::vector<Item_Type> Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Items(
    const List& list) {
  std::vector<Item_Type> items;
  items.reserve(static_cast<std::size_t>(list.Item_Count));
  for (const Cell* cell = list.Front_Cell; cell != nullptr; cell = cell->Next_Cell) {
    items.push_back(cell->Item);
  }
  return items;
}

template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
bool Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Is_Well_Formed(const List& list) {
  if (list.Item_Count < 0) return false;
  if (list.Item_Count == 0) return Is_Identical(list, Empty_List);
  if (list.Front_Cell == nullptr || list.Rear_Cell == nullptr) return false;
  bool cursor_found = false;
  bool extra_cursor_found = false;
  const Cell* before = nullptr;
  const Cell* after = list.Front_Cell;
  Count_Type index = 0;
  while (true) {
    const auto is_here = [&](const Gap& gap) {
      return gap.Before == before && gap.After == after && gap.Index == index;
    };
    cursor_found = cursor_found || is_here(list.Cursor_Gap);
    extra_cursor_found = extra_cursor_found || is_here(list.Extra_Cursor_Gap);
    if (after == nullptr) break;
    // Counting also stops a chain that runs in a circle.
    if (after->Previous_Cell != before || index == list.Item_Count) return false;
    before = after;
    after = after->Next_Cell;
    ++index;
  }
  return index == list.Item_Count && before == list.Rear_Cell && cursor_found && extra_cursor_found;
}

template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
bool Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Is_Identical(
    const List& left, const List& right) noexcept {
  return left.Front_Cell == right.Front_Cell && left.Rear_Cell == right.Rear_Cell &&
         left.Cursor_Gap == right.Cursor_Gap && left.Extra_Cursor_Gap == right.Extra_Cursor_Gap &&
         left.Item_Count == right.Item_Count;
}

}  // namespace Tessaro
