#pragma once

// What the checks of the list tests and of the list fuzzer see inside a list:
// its cells, its gaps and its invariants. The program never looks.

#include <optional>
#include <vector>

#include "lists/generic_lists.hpp"

namespace Tessaro::Lists {

template <typename Instance>
class Internals {
public:
  using List = typename Instance::List;
  using Item = decltype(Instance::Cell::Item);
  using Count_Type = typename Instance::Count_Type;

  // Where a movable position stands: its Index and copies of its neighbours.
  struct Position_View {
    Count_Type Index;
    std::optional<Item> Item_Before;
    std::optional<Item> Item_After;
  };

  static Position_View Inspect(const List& list, Movable_Position which) {
    const typename Instance::Gap gap = Instance::Get_Cursor_Link(list, which);
    Position_View view{gap.Index, std::nullopt, std::nullopt};
    if (gap.Before != nullptr) view.Item_Before = gap.Before->Item;
    if (gap.After != nullptr) view.Item_After = gap.After->Item;
    return view;
  }

  // Copies of every item, from front to rear.
  static std::vector<Item> Items(const List& list) {
    std::vector<Item> items;
    for (const auto* cell = list.Front_Cell; cell != nullptr; cell = cell->Next_Cell) {
      items.push_back(cell->Item);
    }
    return items;
  }

  // True when both lists hold the same five fields (the same handle).
  static bool Is_Identical(const List& left, const List& right) {
    return left.Front_Cell == right.Front_Cell && left.Rear_Cell == right.Rear_Cell &&
           left.Cursor_Gap == right.Cursor_Gap && left.Extra_Cursor_Gap == right.Extra_Cursor_Gap &&
           left.Item_Count == right.Item_Count;
  }

  // True when every invariant of the list holds: one chain both ways,
  // Item_Count cells, and each movable gap between neighbours at its Index.
  static bool Is_Well_Formed(const List& list) {
    if (list.Item_Count < 0) return false;
    if (list.Item_Count == 0) return Is_Identical(list, Instance::Empty_List);
    if (list.Front_Cell == nullptr || list.Rear_Cell == nullptr) return false;
    bool cursor_found = false;
    bool extra_cursor_found = false;
    const typename Instance::Cell* before = nullptr;
    const typename Instance::Cell* after = list.Front_Cell;
    Count_Type index = 0;
    while (true) {
      const auto is_here = [&](const typename Instance::Gap& gap) {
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
    return index == list.Item_Count && before == list.Rear_Cell && cursor_found &&
           extra_cursor_found;
  }
};

}  // namespace Tessaro::Lists
