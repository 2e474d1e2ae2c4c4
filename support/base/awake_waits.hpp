#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace Tessaro {

// Waits awake while Condition is false, for about Period, and answers
// whether it came. A thread put to sleep wakes tens of microseconds after
// what it waits for; what usually comes sooner is better waited for awake.
template <typename Condition>
bool Spin_Until(const Condition& condition, std::chrono::microseconds period) {
  const auto until = std::chrono::steady_clock::now() + period;
  for (unsigned round = 1; !condition(); ++round) {
    if (round % 64 == 0 && std::chrono::steady_clock::now() > until) return false;
  }
  return true;
}

// Puts the thread to sleep while Word holds Old, until Wake_One or Wake_All
// is called on it; it may also wake for nothing. The word is of the size
// that the system waits on itself, so that a wake reaches only the threads
// asleep on it. The waits of the standard atomics do this where the system
// waits on a word itself; elsewhere the runtime's own may miss a wake that
// comes just as they fall asleep, so the system's wait on an address is
// asked directly there.
void Sleep_While(const std::atomic<std::uint32_t>& word, std::uint32_t old) noexcept;
// Wakes one thread asleep on Word, once it was changed.
void Wake_One(std::atomic<std::uint32_t>& word) noexcept;
// Wakes every thread asleep on Word, once it was changed.
void Wake_All(std::atomic<std::uint32_t>& word) noexcept;

}  // namespace Tessaro
