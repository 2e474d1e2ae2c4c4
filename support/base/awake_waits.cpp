#include "support/base/awake_waits.hpp"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace Tessaro {

#if defined(_WIN32)

namespace {

// An atomic of these types holds its value alone, where the system's wait
// compares it.
template <typename Value>
void Sleep_On(const std::atomic<Value>& word, Value old) noexcept {
  static_assert(sizeof(std::atomic<Value>) == sizeof(Value) &&
                std::atomic<Value>::is_always_lock_free);
  while (word.load() == old) {
    WaitOnAddress(const_cast<std::atomic<Value>*>(&word), &old, sizeof old, INFINITE);
  }
}

}  // namespace

void Sleep_While(const std::atomic<std::uint64_t>& word, std::uint64_t old) noexcept {
  Sleep_On(word, old);
}
void Sleep_While(const std::atomic<bool>& word, bool old) noexcept { Sleep_On(word, old); }
void Wake_All(std::atomic<std::uint64_t>& word) noexcept { WakeByAddressAll(&word); }
void Wake_All(std::atomic<bool>& word) noexcept { WakeByAddressAll(&word); }

#else

void Sleep_While(const std::atomic<std::uint64_t>& word, std::uint64_t old) noexcept {
  word.wait(old);
}
void Sleep_While(const std::atomic<bool>& word, bool old) noexcept { word.wait(old); }
void Wake_All(std::atomic<std::uint64_t>& word) noexcept { word.notify_all(); }
void Wake_All(std::atomic<bool>& word) noexcept { word.notify_all(); }

#endif

}  // namespace Tessaro
