#include "support/replacement/signal_cleanup.hpp"

#include <atomic>
#include <csignal>
#include <cstring>
#include <cwchar>

#include "support/file_names/native_names.hpp"

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace Tessaro::Signal_Cleanup {

namespace {

// Long enough for any name a file system takes (a full path on Windows).
constexpr std::size_t Name_Room = 4096;

char Registered_Name[Name_Room + 1];
#if defined(_WIN32)
// The name as the wide file API takes it, made when the name is registered.
wchar_t Registered_Wide_Name[Name_Room + 1];
#endif
int Registered_Directory = -1;
volatile std::sig_atomic_t Armed = 0;
bool Installed = false;

#if defined(_WIN32)
constexpr int Signals[] = {SIGINT, SIGTERM, SIGBREAK};
#else
constexpr int Signals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT};
#endif

// Only calls that are safe in a signal handler: the removal and re-raising
// the signal with its default action, which ends the process as it would
// have ended without this handler.
void Remove_Armed() noexcept {
  if (Armed == 0) return;
  Armed = 0;
#if defined(_WIN32)
  DeleteFileW(Registered_Wide_Name);
#else
  unlinkat(Registered_Directory, Registered_Name, 0);
#endif
}

extern "C" void Remove_And_Reraise(int signal_number) {
  Remove_Armed();
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

}  // namespace

void Install() {
  if (Installed) return;
  Installed = true;
  for (const int signal_number : Signals) {
#if defined(_WIN32)
    const auto previous = std::signal(signal_number, Remove_And_Reraise);
    if (previous == SIG_IGN) std::signal(signal_number, SIG_IGN);
#else
    struct sigaction previous {};
    if (sigaction(signal_number, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) {
      continue;
    }
    struct sigaction action {};
    action.sa_handler = Remove_And_Reraise;
    sigemptyset(&action.sa_mask);
    // The other signals wait while one removes the file.
    for (const int other : Signals) sigaddset(&action.sa_mask, other);
    action.sa_flags = SA_RESTART;
    sigaction(signal_number, &action, nullptr);
#endif
  }
}

bool Register(int directory_descriptor, const char* name) noexcept {
  Armed = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  const std::size_t length = std::strlen(name);
  if (length > Name_Room) return false;
  std::memcpy(Registered_Name, name, length + 1);
#if defined(_WIN32)
  try {
    const std::wstring wide = Native_Names::Native_Path(name).native();
    if (wide.size() > Name_Room) return false;
    std::wmemcpy(Registered_Wide_Name, wide.c_str(), wide.size() + 1);
  } catch (...) {
    return false;  // out of memory: not registered, as a name that does not fit
  }
#endif
  Registered_Directory = directory_descriptor;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  Armed = 1;
  return true;
}

void Unregister() noexcept { Armed = 0; }

void Remove_Registered() noexcept { Remove_Armed(); }

void Ignore_File_Size_Limit() noexcept {
#if defined(SIGXFSZ)
  std::signal(SIGXFSZ, SIG_IGN);
#endif
}

#if defined(_WIN32)
Signals_Held::Signals_Held() noexcept = default;
Signals_Held::~Signals_Held() = default;
#else
static_assert(sizeof(sigset_t) <= 128, "the blocked set fits its storage");

Signals_Held::Signals_Held() noexcept {
  sigset_t held;
  sigemptyset(&held);
  for (const int signal_number : Signals) sigaddset(&held, signal_number);
  sigprocmask(SIG_BLOCK, &held, reinterpret_cast<sigset_t*>(Previous_));
}

Signals_Held::~Signals_Held() {
  sigprocmask(SIG_SETMASK, reinterpret_cast<const sigset_t*>(Previous_), nullptr);
}
#endif

}  // namespace Tessaro::Signal_Cleanup
