#include "driver/threads/work_pool.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <thread>
#include <vector>

namespace Tessaro {
namespace {

using namespace std::chrono_literals;

// A job that notes which thread ran it and when, among the others, it
// ended; it may first wait for a gate, or sleep.
struct Noted_Job final : Pool_Job {
  void Run(std::size_t worker) noexcept override {
    Began->fetch_add(1);
    const auto until = std::chrono::steady_clock::now() + 20s;
    while (Gate != nullptr && !Gate->load() && std::chrono::steady_clock::now() < until) {
      std::this_thread::yield();
    }
    std::this_thread::sleep_for(Sleep);
    Worker = worker;
    Place = Ended->fetch_add(1);
    Runs.fetch_add(1);
  }

  std::atomic<int>* Began = nullptr;
  std::atomic<int>* Ended = nullptr;
  const std::atomic<bool>* Gate = nullptr;  // none when null
  std::chrono::milliseconds Sleep{0};
  std::size_t Worker = 0;
  int Place = -1;
  std::atomic<int> Runs{0};
};

std::vector<std::unique_ptr<Noted_Job>> Jobs(std::size_t count, std::atomic<int>& began,
                                             std::atomic<int>& ended) {
  std::vector<std::unique_ptr<Noted_Job>> jobs;
  for (std::size_t index = 0; index < count; ++index) {
    jobs.push_back(std::make_unique<Noted_Job>());
    jobs.back()->Began = &began;
    jobs.back()->Ended = &ended;
  }
  return jobs;
}

// Handed over in one batch, the jobs end out of their order (the first
// takes long), and each comes back in its order, run once, once it ran;
// jobs that no thread took are run by the caller, as worker Workers().
TEST(Work_Pool, HandsBackInOrderWhatEndsOutOfOrder) {
  for (const std::size_t workers : {1, 4}) {
    std::atomic<int> began{0};
    std::atomic<int> ended{0};
    constexpr int Count = 40;
    auto jobs = Jobs(Count, began, ended);
    jobs[0]->Sleep = 100ms;
    Work_Pool pool(workers);
    for (auto& job : jobs) ASSERT_TRUE(pool.Add(*job));
    pool.Give();
    for (int index = 0; index < Count; ++index) {
      pool.Wait(*jobs[index]);
      EXPECT_TRUE(pool.Is_Done(*jobs[index]));
      EXPECT_EQ(jobs[index]->Runs.load(), 1) << workers << " workers, job " << index;
      EXPECT_LE(jobs[index]->Worker, workers);
    }
    // Four threads, or the caller and one, end the others meanwhile.
    if (workers > 1) {
      EXPECT_GT(jobs[0]->Place, jobs[Count - 1]->Place) << workers << " workers";
    }
    EXPECT_LE(pool.Started(), workers);
    EXPECT_GE(pool.Started(), 1U);
    // Given again, a job runs again.
    ASSERT_TRUE(pool.Add(*jobs[5]));
    pool.Give();
    pool.Wait(*jobs[5]);
    EXPECT_EQ(jobs[5]->Runs.load(), 2);
  }
}

// Less work than a thread is asked to be woken for starts none: the caller
// takes back a job no thread took, which then never runs, and runs one it
// waits for itself. Without threads every job is the caller's.
TEST(Work_Pool, WorkTooSmallForAThreadIsTakenBackOrRunByTheCaller) {
  for (const std::size_t workers : {0, 3}) {
    std::atomic<int> began{0};
    std::atomic<int> ended{0};
    auto jobs = Jobs(3, began, ended);
    Work_Pool pool(workers);
    for (auto& job : jobs) ASSERT_TRUE(pool.Add(*job));
    pool.Give(8);
    EXPECT_EQ(pool.Started(), 0U);
    EXPECT_TRUE(pool.Take_Back(*jobs[0]));
    EXPECT_FALSE(pool.Take_Back(*jobs[0]));
    pool.Wait(*jobs[1]);
    EXPECT_EQ(jobs[1]->Worker, workers);
    // Done already: no longer to be taken back.
    EXPECT_FALSE(pool.Take_Back(*jobs[1]));
    pool.Wait(*jobs[2]);
    EXPECT_EQ(jobs[0]->Runs.load(), 0);
    EXPECT_EQ(jobs[1]->Runs.load(), 1);
    EXPECT_EQ(jobs[2]->Runs.load(), 1);
    EXPECT_EQ(pool.Started(), 0U);
  }
}

// A caller that would wait runs the jobs that no thread took, one a call,
// in the order given, as worker Workers(); a job taken back is not among
// them, and with none left it answers so.
TEST(Work_Pool, ACallerWithNothingToDoRunsTheJobsWaiting) {
  for (const std::size_t workers : {0, 3}) {
    std::atomic<int> began{0};
    std::atomic<int> ended{0};
    auto jobs = Jobs(4, began, ended);
    Work_Pool pool(workers);
    for (auto& job : jobs) ASSERT_TRUE(pool.Add(*job));
    pool.Give(8);
    ASSERT_TRUE(pool.Take_Back(*jobs[0]));
    for (int index = 1; index < 4; ++index) {
      ASSERT_TRUE(pool.Run_Waiting());
      EXPECT_EQ(jobs[index]->Runs.load(), 1);
      EXPECT_EQ(jobs[index]->Place, index - 1);
      EXPECT_EQ(jobs[index]->Worker, workers);
      EXPECT_TRUE(pool.Is_Done(*jobs[index]));
    }
    EXPECT_FALSE(pool.Run_Waiting());
    for (int index = 1; index < 4; ++index) pool.Wait(*jobs[index]);
    EXPECT_EQ(jobs[0]->Runs.load(), 0);
    EXPECT_EQ(ended.load(), 3);
    EXPECT_EQ(pool.Started(), 0U);
  }
}

// Destroyed while a thread runs a job and many wait, the pool lets the
// running job end and runs no other: every job began ran whole, none
// begins later, and those waiting never run.
TEST(Work_Pool, DestroyedWithWorkInFlightRunsNoMore) {
  std::atomic<int> began{0};
  std::atomic<int> ended{0};
  std::atomic<bool> gate{false};
  constexpr int Count = 200;
  auto jobs = Jobs(Count, began, ended);
  for (auto& job : jobs) job->Gate = &gate;
  std::thread opener;
  {
    Work_Pool pool(2);
    for (auto& job : jobs) ASSERT_TRUE(pool.Add(*job));
    pool.Give();
    const auto until = std::chrono::steady_clock::now() + 20s;
    while (began.load() == 0 && std::chrono::steady_clock::now() < until) {
      std::this_thread::yield();
    }
    ASSERT_GT(began.load(), 0);
    opener = std::thread([&] {
      std::this_thread::sleep_for(20ms);
      gate.store(true);
    });
  }
  opener.join();
  const int ran = ended.load();
  EXPECT_EQ(began.load(), ran);
  EXPECT_LT(ran, Count);
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(began.load(), ran);
  int runs = 0;
  for (const auto& job : jobs) runs += job->Runs.load();
  EXPECT_EQ(runs, ran);
}

// The jobs given and not yet taken fill the pool at most; once taken, room
// comes again.
TEST(Work_Pool, AFullPoolRefusesMoreUntilJobsAreTaken) {
  std::atomic<int> began{0};
  std::atomic<int> ended{0};
  auto jobs = Jobs(1025, began, ended);
  Work_Pool pool(0);
  std::size_t added = 0;
  while (added < jobs.size() && pool.Add(*jobs[added])) ++added;
  EXPECT_GE(added, 256U);
  ASSERT_LT(added, jobs.size());
  pool.Give();
  pool.Wait(*jobs[0]);
  EXPECT_TRUE(pool.Add(*jobs[added]));
  for (std::size_t index = 1; index <= added; ++index) pool.Wait(*jobs[index]);
  EXPECT_EQ(ended.load(), static_cast<int>(added) + 1);
}

}  // namespace
}  // namespace Tessaro
