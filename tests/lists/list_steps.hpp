#pragma once

// One step of a random or fuzzed operation sequence, run on two string lists
// and on the model of list_model.hpp side by side.

#include <cstddef>
#include <string>

#include "tests/lists/list_model.hpp"

namespace Tessaro::List_Model {

enum class Operation {
  Insert,
  Remove,
  Get,
  Set_Cursor,
  Set_Cursor_At_Front,
  Move_Cursor_To_Next,
  Find_And_Set_Cursor,
  Destroy,
  Set_Max_Free_List_Size,
  Assign,
  Copy,
  Set,
  Remove_Item,
  Swap,
  Move_One,
  Move_Range,
  Number,
  Is_Present,
  Equal,
  Cursor_Position_Toward,
  Cursor_Position,
};
constexpr int Operation_Count = static_cast<int>(Operation::Cursor_Position) + 1;

// One operation with every argument any operation takes; each reads the ones
// it needs. Lists are numbered 0 and 1: First is operated on, Second is the
// other list of Assign, Copy, Move and =; they may be the same.
struct Step {
  List_Model::Operation Operation = List_Model::Operation::Insert;
  int First = 0;
  int Second = 0;
  Position Where = Position::Front;
  Position From = Position::Front;
  Position To = Position::Front;
  Direction Toward = Direction::Next;
  Direction Toward_2 = Direction::Next;
  bool Circular = false;
  bool Extra = false;  // which movable position: Extra_Cursor, or Cursor
  std::string Value;
  int Count = 0;              // of Set_Cursor
  std::size_t Free_Size = 0;  // of Set_Max_Free_List_Size
};

// The step in words, for a report.
std::string Describe(const Step& step);

// Applies the step to both lists and to the model, then compares them: the
// empty string when they agree in everything the lists show (items, both
// movable positions, answers, failures raised, cells kept on the free list),
// otherwise what differs.
std::string Run_Step(L::List (&lists)[2], Model& model, const Step& step);

}  // namespace Tessaro::List_Model
