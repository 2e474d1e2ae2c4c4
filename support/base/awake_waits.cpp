/*
 * Sleeping and waking on a 32-bit word: through the system's address wait on Windows, through the
 * standard atomic wait and notify elsewhere.
 */
#include "support/base/awake_waits.hpp"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace Tessaro {

#if defined(_WIN32)

// The atomic holds its value alone, where the system's wait compares it.
static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t) &&
              std::atomic<std::uint32_t>::is_always_lock_free);

void Sleep_While(const std::atomic<std::uint32_t>& word, std::uint32_t old) noexcept {
  // WaitOnAddress can return while the word still holds old, so the value is loaded again; if it
  // changed after this load, the call returns at once.
  while (word.load() == old) {
    WaitOnAddress(const_cast<std::atomic<std::uint32_t>*>(&word), &old, sizeof old, INFINITE);
  }
}
void Wake_One(std::atomic<std::uint32_t>& word) noexcept { WakeByAddressSingle(&word); }
void Wake_All(std::atomic<std::uint32_t>& word) noexcept { WakeByAddressAll(&word); }

#else

void Sleep_While(const std::atomic<std::uint32_t>& word, std::uint32_t old) noexcept {
  word.wait(old);
}
void Wake_One(std::atomic<std::uint32_t>& word) noexcept { word.notify_one(); }
void Wake_All(std::atomic<std::uint32_t>& word) noexcept { word.notify_all(); }

#endif

}  // namespace Tessaro
