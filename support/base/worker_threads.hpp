#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace Tessaro {

// Threads for work that needs little stack, such as reading and scanning
// files: each gets a small stack of its own instead of the system's default
// of megabytes, so that a run under a limit of address space still has room
// for them. A thread that cannot be had is no failure: the caller goes on
// with those it got, or with none.
class Worker_Threads {
public:
  // Enough for the deepest work a thread is given, with room to spare.
  static constexpr std::size_t Stack_Size = 256 * 1024;

  // The processors beside the one that runs the caller: what threads of
  // the group can have to themselves; 0 when the system does not say.
  static std::size_t Spare_Processors();

  Worker_Threads();
  // Waits for the threads still running.
  ~Worker_Threads();
  Worker_Threads(const Worker_Threads&) = delete;
  Worker_Threads& operator=(const Worker_Threads&) = delete;

  // Starts Work on a thread of the group and answers true; false, with
  // nothing started, when the system gives no thread or no memory for one.
  // Work must not raise.
  bool Start(std::function<void()> work) noexcept;
  // The threads started and not yet waited for.
  std::size_t Size() const { return Handles_.size(); }
  // Waits for every thread of the group to end.
  void Join() noexcept;

private:
  struct Handle;
  std::vector<std::unique_ptr<Handle>> Handles_;
};

}  // namespace Tessaro
