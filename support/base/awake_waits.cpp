#include "support/base/awake_waits.hpp"

#if defined(_WIN32)
#include <windows.h>
#elif defined(__linux__)
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>
#endif

namespace Tessaro {

#if defined(_WIN32) || defined(__linux__)

// The atomic holds its value alone, where the system's wait compares it.
static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t) &&
              std::atomic<std::uint32_t>::is_always_lock_free);

#endif

#if defined(_WIN32)

void Sleep_While(const std::atomic<std::uint32_t>& word, std::uint32_t old) noexcept {
  while (word.load() == old) {
    WaitOnAddress(const_cast<std::atomic<std::uint32_t>*>(&word), &old, sizeof old, INFINITE);
  }
}
void Wake_One(std::atomic<std::uint32_t>& word) noexcept { WakeByAddressSingle(&word); }
void Wake_All(std::atomic<std::uint32_t>& word) noexcept { WakeByAddressAll(&word); }

#elif defined(__linux__)

// The futex itself: the runtime's wait first yields the processor a dozen
// times, each a call to the system, which a caller that waited awake
// already has no use for. Every waker here knows that someone sleeps.
namespace {

long Futex(const std::atomic<std::uint32_t>& word, int operation, std::uint32_t value) noexcept {
  return syscall(SYS_futex, const_cast<std::atomic<std::uint32_t>*>(&word), operation, value,
                 nullptr, nullptr, 0);
}

}  // namespace

void Sleep_While(const std::atomic<std::uint32_t>& word, std::uint32_t old) noexcept {
  while (word.load() == old) Futex(word, FUTEX_WAIT_PRIVATE, old);
}
void Wake_One(std::atomic<std::uint32_t>& word) noexcept { Futex(word, FUTEX_WAKE_PRIVATE, 1); }
void Wake_All(std::atomic<std::uint32_t>& word) noexcept {
  Futex(word, FUTEX_WAKE_PRIVATE, INT_MAX);
}

#else

void Sleep_While(const std::atomic<std::uint32_t>& word, std::uint32_t old) noexcept {
  word.wait(old);
}
void Wake_One(std::atomic<std::uint32_t>& word) noexcept { word.notify_one(); }
void Wake_All(std::atomic<std::uint32_t>& word) noexcept { word.notify_all(); }

#endif

}  // namespace Tessaro
