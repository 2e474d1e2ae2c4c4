/*
 * Owns the storage side of a doubly linked list: cells are created, chained, handed from list to
 * list and given back here. A list holds its end cells, two cursor gaps and a count, and its
 * destructor returns the whole chain through Destroy. Released cells may go onto a free list,
 * which is static and so shared by all lists of one instantiation; creation takes from it before
 * it allocates. That shared state is changed without a lock, so two threads must not create or
 * release cells of one instantiation at the same time.
 */
#pragma once

// Generic_Lists: the list handle, the cells and the free list they share.
// Included by generic_lists.hpp only.

#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <string>

#include "lists/generic_lists.hpp"

namespace Tessaro {

// ---- Shared state ----

template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
typename Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Cell*
    Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Free_List = nullptr;

template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
std::size_t Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Free_List_Size = 0;

// Starts at zero, so Release deletes cells outright until Set_Max_Free_List_Size raises the limit.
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
  // The cells now belong to this list; if other kept its pointers, its destructor would release
  // the same cells a second time.
  Make_Empty(other);
}

template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
auto Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::List::operator=(List&& other) noexcept
    -> List& {
  if (this != &other) {
    // The old cells must go before the pointers to them are overwritten. On self-assignment this
    // would destroy the very items to be kept, hence the test above.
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

// ---- Cells and the free list ----

template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
auto Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Create_And_Assign_Cell(
    const Item_Type& item) -> Cell* {
  if (Free_List == nullptr) return new Cell{item, nullptr, nullptr};
  Cell* cell = Free_List;
  cell->Item = item;  // if the copy fails the cell is still on the free list
  // Must come before Next_Cell is cleared, since that link is the only way to the rest of the free
  // list.
  Free_List = cell->Next_Cell;
  --Free_List_Size;
  cell->Next_Cell = nullptr;
  cell->Previous_Cell = nullptr;
  return cell;
}

// Makes previous and next neighbours in both directions. A null on one side stands for that end of
// the list, so the end pointer is set instead; with both null the list ends up with no front and
// no rear cell.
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
    // A kept cell is not destroyed: its Item holds the old value until the cell is reused or
    // deleted.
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
  // Lowering the limit frees the surplus at once: with 5 kept cells and a new size of 2, three are
  // deleted.
  while (Free_List_Size > new_size) {
    Cell* cell = Free_List;
    Free_List = cell->Next_Cell;
    --Free_List_Size;
    delete cell;
  }
  // Kept cells are freed when the program ends; where that cannot be
  // arranged, no cell is kept.
  if (new_size > 0 && !Release_At_Exit_Registered) {
    // std::atexit returns zero on success. The flag keeps later calls from registering the handler
    // again, and a failed attempt is retried on the next call with a size above zero.
    Release_At_Exit_Registered = std::atexit(&Release_Free_List_At_Exit) == 0;
  }
  Max_Free_List_Size = Release_At_Exit_Registered ? new_size : 0;
}

template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
void Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Destroy(List& list) noexcept {
  Cell* cell = list.Front_Cell;
  while (cell != nullptr) {
    // Read before Release, which either deletes the cell or points its Next_Cell into the free
    // list.
    Cell* next = cell->Next_Cell;
    Release(cell);
    cell = next;
  }
  Make_Empty(list);
}

template <typename Item_Type, typename Item_Equality, typename Unit_Traits>
void Generic_Lists<Item_Type, Item_Equality, Unit_Traits>::Check_Room(const List& list,
                                                                      Count_Type count) {
  // Subtracting from the maximum avoids the overflow that adding count to Item_Count could cause.
  // If the maximum were 100, a list of 98 items would accept 2 more and refuse 3.
  if (count > std::numeric_limits<Count_Type>::max() - list.Item_Count) {
    throw std::length_error(std::string(Unit_Traits::Unit_Path) + ".INSERT: list is full");
  }
}

}  // namespace Tessaro
