#include "support/base/worker_threads.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <new>
#include <system_error>
#include <thread>
#include <vector>
#if defined(__linux__)
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#endif

#include "sanitizers.hpp"

namespace Tessaro {
namespace {

TEST(Worker_Threads, EachWorkRunsOnItsOwnThreadAndJoinWaitsForAll) {
  std::atomic<int> ran{0};
  std::atomic<bool> go{false};
  Worker_Threads threads;
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(threads.Start([&] {
      while (!go.load()) std::this_thread::yield();
      ran.fetch_add(1);
    }));
  }
  EXPECT_EQ(threads.Size(), 4u);
  go.store(true);
  threads.Join();
  EXPECT_EQ(ran.load(), 4);
  EXPECT_EQ(threads.Size(), 0u);
}

#if defined(__linux__)

using Testing::Is_Sanitized;

// How many of Count threads, all alive at once, Start makes under a limit of
// address space a little above what the process holds.
template <typename Start>
int Started_Under_Limit(int count, const Start& start) {
  const pid_t child = fork();
  if (child == 0) {
    std::size_t pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const auto held = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
    // Room for the stacks asked for and a little more, far from one stack of
    // the system's default size for each.
    const rlimit limit{held + 4 * 1024 * 1024, held + 4 * 1024 * 1024};
    if (pages == 0 || setrlimit(RLIMIT_AS, &limit) != 0) _exit(100);
    _exit(start(count));
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 101;
}

// A run under a limit of address space gets its threads: their stacks are
// small, where those of the system's default take megabytes each.
TEST(Worker_Threads, SmallStacksStartUnderALimitThatDefaultStacksDoNot) {
  if (Is_Sanitized()) GTEST_SKIP() << "the sanitizers reserve address space beyond any limit";
  const auto with_small_stacks = [](int count) {
    std::atomic<bool> go{false};
    Worker_Threads threads;
    while (static_cast<int>(threads.Size()) < count) {
      if (!threads.Start([&] {
            while (!go.load()) std::this_thread::yield();
          })) {
        break;
      }
    }
    const int started = static_cast<int>(threads.Size());
    go.store(true);
    threads.Join();
    return started;
  };
  const auto with_default_stacks = [](int count) {
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    try {
      threads.reserve(static_cast<std::size_t>(count));
      while (static_cast<int>(threads.size()) < count) {
        threads.emplace_back([&] {
          while (!go.load()) std::this_thread::yield();
        });
      }
    } catch (const std::system_error&) {
    } catch (const std::bad_alloc&) {
    }
    const int started = static_cast<int>(threads.size());
    go.store(true);
    for (std::thread& thread : threads) thread.join();
    return started;
  };
  EXPECT_EQ(Started_Under_Limit(6, with_small_stacks), 6);
  EXPECT_LT(Started_Under_Limit(6, with_default_stacks), 6);
}

// A run held to fewer processors than the machine has counts those it may
// use: threads counted from the machine would all wait awake on one.
TEST(Worker_Threads, SpareProcessorsAreThoseTheProcessMayRunOn) {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
  const int count = CPU_COUNT(&allowed);
  EXPECT_EQ(Worker_Threads::Spare_Processors(),
            static_cast<std::size_t>(count > 1 ? count - 1 : 0));
  // Held to one and then two of them, in a child, so that the tests after
  // this one keep every processor.
  for (const int held : {1, 2}) {
    if (count < held) continue;
    const pid_t child = fork();
    if (child == 0) {
      cpu_set_t some;
      CPU_ZERO(&some);
      for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < held; ++cpu) {
        if (CPU_ISSET(cpu, &allowed)) {
          CPU_SET(cpu, &some);
          ++taken;
        }
      }
      if (sched_setaffinity(0, sizeof some, &some) != 0) _exit(100);
      _exit(static_cast<int>(Worker_Threads::Spare_Processors()));
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), held - 1) << "held to " << held;
  }
}

#endif

}  // namespace
}  // namespace Tessaro
