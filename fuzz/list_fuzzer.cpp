// Operation scripts on two string lists, each step checked against the plain
// model the list tests use (tests/lists/list_model.hpp).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/lists/list_steps.hpp"

namespace {

using namespace Tessaro::List_Model;

// Reads the operation script; an exhausted script reads as zeros.
class Script {
public:
  Script(const std::uint8_t* data, std::size_t size) : Data_(data), Size_(size) {}
  bool Done() const { return At_ >= Size_; }
  std::uint8_t Byte() { return At_ < Size_ ? Data_[At_++] : 0; }
  Position Where() { return static_cast<Position>(Byte() % 4); }
  Direction Toward() { return Byte() % 2 == 0 ? Direction::Next : Direction::Previous; }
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

Step Next_Step(Script& script, const Model& model) {
  Step step;
  step.Operation = static_cast<Operation>(script.Byte() % Operation_Count);
  step.First = script.Byte() % 2;
  step.Second = script.Byte() % 2;
  step.Where = script.Where();
  step.From = script.Where();
  step.To = script.Where();
  step.Toward = script.Toward();
  step.Toward_2 = script.Toward();
  step.Circular = script.Flag();
  step.Extra = script.Flag();
  step.Value = script.Item();
  step.Count = static_cast<int>(script.Byte()) - 8;
  step.Free_Size = script.Byte() % 4;
  // Copies of a list into itself would double it at every step: keep lists short.
  if (model.Lists[0].Size() + model.Lists[1].Size() > 32) step.Operation = Operation::Destroy;
  return step;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Script script(data, size);
  L::List lists[2];
  Model model;
  L::Set_Max_Free_List_Size(0);
  for (int steps = 0; steps < 100 && !script.Done(); ++steps) {
    const Step step = Next_Step(script, model);
    const std::string problem = Run_Step(lists, model, step);
    if (!problem.empty()) {
      std::fprintf(stderr, "step %d, %s: %s\n", steps, Describe(step).c_str(), problem.c_str());
      std::abort();
    }
  }
  for (auto& list : lists) L::Destroy(list);
  L::Set_Max_Free_List_Size(0);
  return 0;
}
