#pragma once

#include <chrono>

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

}  // namespace Tessaro
