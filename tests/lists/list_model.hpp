#pragma once

// A plain model of two string lists, against which the model test and the
// list fuzzer check every operation: a vector of items and the two movable
// positions as numbers of items before them. In the model every insertion at
// gap g moves each position behind g one on (and a movable position inserted
// at moves behind the new item); every removal of item r moves each position
// behind r one back. That is the whole of cursor maintenance, so a wrong case
// in the list shows up here. The model counts the cells on the shared free
// list too. It needs neither the test framework nor the fuzzing engine;
// list_steps.hpp runs the lists and the model side by side.

#include <cstddef>
#include <optional>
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

enum class Outcome { Done, Missing_Item, Cursor_Fault };

// The operations of the lists, on the model, for the list First (and the
// list Second of Copy, Assign and the moves) of Model.Lists. Each answers as
// the list's operation does; Outcome stands for the failure it raises.

// A new item, with an identity of its own.
Model_Item New_Item(Model& model, const std::string& value);
// The number of the item next to where on the toward side, if there is one.
std::optional<int> Neighbour(const Model_List& list, Position where, Direction toward,
                             bool circular);
void Insert(Model& model, Model_List& list, const Model_Item& item, Position where);
std::optional<Model_Item> Remove(Model& model, Model_List& list, Position where, Direction toward,
                                 bool circular);
void Destroy(Model& model, Model_List& list);
Outcome Set_Cursor(Model_List& list, int count, Position from, Direction toward, bool circular,
                   Position which);
bool Find(Model_List& list, const std::string& value, Position from, Direction toward,
          bool circular, Position which);
void Assign(Model& model, int target, int source);
void Copy(Model& model, int target, int source, Position where, Position from, Direction toward,
          Position to, bool circular);
Outcome Move_One(Model& model, int target, int source, Position where, Position from,
                 Direction toward, bool circular);
// Sets Model.Anomaly where the move, done as the list does it, would go astray.
void Move_Range(Model& model, int target, int source, Position to, Position where, Position from,
                Direction toward, bool circular);
int Number(const Model_List& list, const std::string& value, Position from, Direction toward,
           bool circular);
int Cursor_Position(const Model_List& list, Position from, Direction toward, Position which);
L::Cursor_Distance Cursor_Position(const Model_List& list, Position from, Position which);

}  // namespace Tessaro::List_Model
