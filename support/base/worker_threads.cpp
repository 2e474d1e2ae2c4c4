#include "support/base/worker_threads.hpp"

#include <cstdint>
#include <new>
#include <thread>
#include <utility>

#if defined(_WIN32)
#include <process.h>
#include <windows.h>
#else
#include <pthread.h>
#if defined(__linux__)
#include <sched.h>
#endif
#endif

namespace Tessaro {

struct Worker_Threads::Handle {
  std::function<void()> Work;
#if defined(_WIN32)
  HANDLE Thread = nullptr;
#else
  pthread_t Thread{};
#endif
};

namespace {

// A raise out of the work ends the program, as it would from std::thread.
void Run(void* work) noexcept { (*static_cast<std::function<void()>*>(work))(); }

#if defined(_WIN32)
unsigned __stdcall Thread_Start(void* work) {
  Run(work);
  return 0;
}
#else
void* Thread_Start(void* work) {
  Run(work);
  return nullptr;
}
#endif

}  // namespace

std::size_t Worker_Threads::Spare_Processors() {
  // The processors this process may run on, not those the machine has: a
  // run held to one processor (taskset, a container) whose threads counted
  // the machine's would have them all wait awake on that one, for each other.
  std::size_t processors = 0;
#if defined(_WIN32)
  DWORD_PTR process_mask = 0;
  DWORD_PTR system_mask = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process_mask, &system_mask) != 0) {
    for (; process_mask != 0; process_mask &= process_mask - 1) ++processors;
  }
#elif defined(__linux__)
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
    processors = static_cast<std::size_t>(CPU_COUNT(&allowed));
  }
#endif
  if (processors == 0) processors = std::thread::hardware_concurrency();
  return processors > 1 ? processors - 1 : 0;
}

Worker_Threads::Worker_Threads() = default;
Worker_Threads::~Worker_Threads() { Join(); }

bool Worker_Threads::Start(std::function<void()> work) noexcept {
  try {
    Handles_.reserve(Handles_.size() + 1);
    auto handle = std::make_unique<Handle>();
    handle->Work = std::move(work);
#if defined(_WIN32)
    // The size reserved for the stack, not the size committed at once.
    const std::uintptr_t thread =
        _beginthreadex(nullptr, static_cast<unsigned>(Stack_Size), Thread_Start, &handle->Work,
                       STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (thread == 0) return false;
    handle->Thread = reinterpret_cast<HANDLE>(thread);
#else
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return false;
    int started = pthread_attr_setstacksize(&attributes, Stack_Size);
    if (started == 0) {
      started = pthread_create(&handle->Thread, &attributes, Thread_Start, &handle->Work);
    }
    pthread_attr_destroy(&attributes);
    if (started != 0) return false;
#endif
    Handles_.push_back(std::move(handle));
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

void Worker_Threads::Join() noexcept {
  for (const auto& handle : Handles_) {
#if defined(_WIN32)
    WaitForSingleObject(handle->Thread, INFINITE);
    CloseHandle(handle->Thread);
#else
    pthread_join(handle->Thread, nullptr);
#endif
  }
  Handles_.clear();
}

}  // namespace Tessaro
