#pragma once

// A plain model of two string lists, against which the model test and the
// list fuzzer check every operation: a vector of items and the two movable
// positions as numbers of items before them. In the model every insertion at
// gap g moves each position behind g one on (and a movable position inserted
// at moves behind the new item); every removal of item r moves each position
// behind r one back. That is the whole of cursor maintenance, so a wrong case
// in the list shows up here. The model counts the cells on the shared free
// list too. It needs neither the test framework nor the fuzzing engine.

#include <cstddef>
#include <string>
#include <vector>

#include "lists/string_lists.hpp"

namespace Tessaro::List_Model {

using L = String_Lists;
using Position = L::Position;
using Direction = L::Direction;

// Each item carries an identity so that a move can be followed.
struct Model_Item {
  int Id;
  std::string Value;
};

struct Model_List {
  std::vector<Model_Item> Items;
  int Cursor = 0;
  int Extra = 0;

  int Size() const { return static_cast<int>(Items.size()); }
};

struct Model {
  Model_List Lists[2];
  std::size_t Free = 0;  // cells on the shared free list
  std::size_t Max = 0;
  int Last_Id = 0;
  std::string Anomaly;  // a range move that taken literally goes astray
  // How often each reason for a range move through a temporary list came up.
  int Moves_Through_Copy_Between = 0;
  int Moves_Through_Copy_Taking_Back = 0;
  int Moves_Of_A_Whole_List = 0;
};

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
