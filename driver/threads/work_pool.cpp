#include "driver/threads/work_pool.hpp"

#include <algorithm>
#include <chrono>
#include <mutex>

#include "support/base/awake_waits.hpp"

namespace Tessaro {

namespace {

// Jobs given and not yet taken, at most: more than the clients ever have
// out at once (the read-ahead's ring and a large file's parts).
constexpr std::size_t Ring_Size = 1024;

// Set in Given when the threads are to stop. The flag shares the word of the
// count so that setting it wakes a sleeper without adding to the count: a
// thread only ever takes work that was written before it was counted.
constexpr std::uint64_t Stop_Flag = std::uint64_t{1} << 63;

// How long a thread, out of work, or the caller, waiting for a job, waits
// awake before it sleeps: about what a sleeper takes to wake, so that a wait
// costs at most twice what it would asleep, and a job that comes soon finds
// the thread awake.
constexpr std::chrono::microseconds Awake_Wait{40};

// The most consecutive jobs a thread takes at once.
constexpr std::size_t Most_Taken = 8;

}  // namespace

// Shared by the threads and the caller. Given and Taken count the jobs ever
// given and taken; job N stands in Jobs[N % Ring_Size] from its Add until
// it is taken. The words that each side writes often lie apart.
struct Work_Pool::Shared {
  explicit Shared(std::size_t workers) : Workers(workers) {}

  void Work(std::size_t worker) noexcept;
  void Finish(Pool_Job& job, std::uint64_t ticket) noexcept;
  // Wakes a sleeper or, with none, starts a thread, for Waiting jobs.
  void Call_Thread(std::uint64_t waiting) noexcept;
  bool Start_Thread() noexcept;
  bool Run_One(std::size_t worker) noexcept;
  // Takes job Taken, if no thread took it first, and runs it on the caller,
  // as worker Workers; then Taken is the next job. Otherwise false, with
  // Taken as the threads left it.
  bool Run_On_Caller(std::uint64_t& taken) noexcept;

  const std::size_t Workers;
  std::atomic<Pool_Job*> Jobs[Ring_Size] = {};
  alignas(64) std::atomic<std::uint64_t> Given{0};  // and Stop_Flag
  alignas(64) std::atomic<std::uint64_t> Taken{0};
  // The threads started and those that sleep, or are about to, and the
  // word they sleep on.
  alignas(64) std::atomic<std::size_t> Started{0};
  std::atomic<std::size_t> Sleepers{0};
  std::atomic<std::uint32_t> Bell{0};
  // As the last Give asked: how many jobs waiting are worth a thread woken.
  std::atomic<std::size_t> Jobs_Per_Thread{1};
  // Set once a thread could not be had: no more are asked for.
  std::atomic<bool> Is_Full{false};
  // The job the caller sleeps waiting for, and the word it sleeps on.
  alignas(64) std::atomic<Pool_Job*> Awaited{nullptr};
  std::atomic<std::uint32_t> Caller_Bell{0};
  // Threads are started by the caller or by a thread that has more work
  // than it can do, one at a time.
  std::mutex Starting;
  Worker_Threads Threads;  // last, so that they end before what they share
};

void Work_Pool::Shared::Finish(Pool_Job& job, std::uint64_t ticket) noexcept {
  job.Done_.store(ticket + 1);
  // From here on the job is the caller's: only its address is compared.
  if (Awaited.load() == &job) {
    Caller_Bell.fetch_add(1);
    Wake_One(Caller_Bell);
  }
}

bool Work_Pool::Shared::Start_Thread() noexcept {
  const std::lock_guard<std::mutex> lock(Starting);
  if ((Given.load() & Stop_Flag) != 0 || Is_Full.load()) return false;
  const std::size_t worker = Threads.Size();
  if (worker >= Workers) return false;
  // One that cannot be had is no failure: the threads there are, or the
  // caller, do the work.
  if (!Threads.Start([this, worker] { Work(worker); })) {
    Is_Full.store(true);
    return false;
  }
  Started.store(worker + 1);
  return true;
}

void Work_Pool::Shared::Call_Thread(std::uint64_t waiting) noexcept {
  if (waiting < Jobs_Per_Thread.load(std::memory_order_relaxed)) return;
  if (Sleepers.load() > 0) {
    Bell.fetch_add(1);
    Wake_One(Bell);
  } else if (Started.load(std::memory_order_relaxed) < Workers &&
             !Is_Full.load(std::memory_order_relaxed)) {
    Start_Thread();
  }
}

// Takes the next jobs, when there are, and runs them.
bool Work_Pool::Shared::Run_One(std::size_t worker) noexcept {
  // The entries below the count read here were written before it was.
  const std::uint64_t given = Given.load(std::memory_order_acquire);
  std::uint64_t taken = Taken.load(std::memory_order_relaxed);
  if (taken >= given || (given & Stop_Flag) != 0) return false;
  // Many waiting: a share of them at once, fewer round trips on Taken.
  const std::size_t count = static_cast<std::size_t>(
      std::clamp<std::uint64_t>((given - taken) / (2 * Workers), 1, Most_Taken));
  Pool_Job* taken_jobs[Most_Taken];
  // Read before they are taken: the caller writes an entry over only once
  // Taken has passed it, which makes the exchange below fail.
  for (std::size_t index = 0; index < count; ++index) {
    taken_jobs[index] = Jobs[(taken + index) % Ring_Size].load(std::memory_order_relaxed);
  }
  if (!Taken.compare_exchange_weak(taken, taken + count, std::memory_order_acq_rel,
                                   std::memory_order_relaxed)) {
    return true;
  }
  // Threads are called one by one, each by the thread called before it
  // while work enough is left: the caller pays for one call at most.
  Call_Thread(given - taken - count);
  for (std::size_t index = 0; index < count; ++index) {
    taken_jobs[index]->Run(worker);
    Finish(*taken_jobs[index], taken + index);
  }
  return true;
}

bool Work_Pool::Shared::Run_On_Caller(std::uint64_t& taken) noexcept {
  // Read before it is taken, as a worker reads it.
  Pool_Job* const head = Jobs[taken % Ring_Size].load(std::memory_order_relaxed);
  if (!Taken.compare_exchange_weak(taken, taken + 1)) return false;
  head->Run(Workers);
  Finish(*head, taken);
  ++taken;
  return true;
}

void Work_Pool::Shared::Work(std::size_t worker) noexcept {
  // With Stop_Flag set, Given is above any count: the thread looks.
  const auto has_work = [&] {
    return Taken.load(std::memory_order_relaxed) < Given.load(std::memory_order_acquire);
  };
  for (;;) {
    if (!Spin_Until(has_work, Awake_Wait)) {
      // Counted first, then the work looked for again: a Give either is
      // seen here, or sees the sleeper and rings.
      Sleepers.fetch_add(1);
      const std::uint32_t bell = Bell.load();
      if (Taken.load() >= Given.load()) Sleep_While(Bell, bell);
      Sleepers.fetch_sub(1);
      continue;
    }
    if ((Given.load(std::memory_order_acquire) & Stop_Flag) != 0) return;
    Run_One(worker);
  }
}

bool Work_Pool::Run_Waiting() {
  Publish();
  Shared& shared = *Shared_;
  std::uint64_t taken = shared.Taken.load();
  while (taken < Added_) {
    if (shared.Run_On_Caller(taken)) return true;
  }
  return false;
}

// Past six threads, the reads mostly wait on one another in the system's
// calls, and the writes of the document, one at a time, are what waits.
std::size_t Work_Pool::Threads_For_Processors() {
  return std::min<std::size_t>(Worker_Threads::Spare_Processors(), 6);
}

Work_Pool::Work_Pool(std::size_t workers)
    : Workers_(workers), Shared_(std::make_unique<Shared>(workers)) {}

Work_Pool::~Work_Pool() {
  Shared& shared = *Shared_;
  shared.Given.fetch_or(Stop_Flag);
  shared.Bell.fetch_add(1);
  Wake_All(shared.Bell);
  // No thread is started once the flag is seen under the lock.
  const std::lock_guard<std::mutex> lock(shared.Starting);
  shared.Threads.Join();
}

std::size_t Work_Pool::Started() const { return Shared_->Started.load(); }

bool Work_Pool::Add(Pool_Job& job) {
  Shared& shared = *Shared_;
  if (Added_ - shared.Taken.load(std::memory_order_acquire) >= Ring_Size) return false;
  shared.Jobs[Added_ % Ring_Size].store(&job, std::memory_order_relaxed);
  job.Ticket_ = Added_++;
  job.Is_Given_ = true;
  return true;
}

void Work_Pool::Publish() {
  if (Shared_->Given.load(std::memory_order_relaxed) != Added_) Shared_->Given.store(Added_);
}

void Work_Pool::Give(std::size_t jobs_per_thread) {
  Publish();
  if (Workers_ == 0) return;
  Shared& shared = *Shared_;
  jobs_per_thread = std::max<std::size_t>(jobs_per_thread, 1);
  shared.Jobs_Per_Thread.store(jobs_per_thread, std::memory_order_relaxed);
  const std::uint64_t waiting = Added_ - shared.Taken.load();
  const std::size_t wanted =
      static_cast<std::size_t>(std::min<std::uint64_t>(Workers_, waiting / jobs_per_thread));
  const std::size_t started = shared.Started.load(std::memory_order_relaxed);
  const std::size_t sleepers = shared.Sleepers.load();
  const std::size_t awake = started > sleepers ? started - sleepers : 0;
  if (wanted <= awake) return;
  // The sleepers wanted are woken at once. With none, one thread is
  // started here; it starts the next when it leaves enough work waiting.
  const std::size_t woken = std::min(wanted - awake, sleepers);
  if (woken > 0) {
    shared.Bell.fetch_add(1);
    for (std::size_t count = 0; count < woken; ++count) Wake_One(shared.Bell);
  } else if (started < Workers_) {
    shared.Start_Thread();
  }
}

bool Work_Pool::Is_Done(const Pool_Job& job) const {
  return job.Done_.load(std::memory_order_acquire) == job.Ticket_ + 1;
}

bool Work_Pool::Take_Back(Pool_Job& job) {
  if (!job.Is_Given_) return false;
  Publish();
  std::uint64_t taken = job.Ticket_;
  if (!Shared_->Taken.compare_exchange_strong(taken, job.Ticket_ + 1)) return false;
  job.Is_Given_ = false;
  return true;
}

void Work_Pool::Wait(Pool_Job& job) {
  if (!job.Is_Given_) return;
  job.Is_Given_ = false;
  Shared& shared = *Shared_;
  const std::uint64_t ticket = job.Ticket_;
  const auto done = [&] { return job.Done_.load(std::memory_order_acquire) == ticket + 1; };
  if (done()) return;
  Publish();
  // Nothing to wait for what no thread took: this thread runs it, and any
  // job before it still waiting, as a worker would.
  std::uint64_t taken = shared.Taken.load();
  while (taken <= ticket) shared.Run_On_Caller(taken);
  if (Spin_Until(done, Awake_Wait)) return;
  // Named first, then looked at again: the thread that finishes it either
  // is seen here, or sees the name and rings.
  shared.Awaited.store(&job);
  for (;;) {
    const std::uint32_t bell = shared.Caller_Bell.load();
    if (done()) break;
    Sleep_While(shared.Caller_Bell, bell);
  }
  shared.Awaited.store(nullptr);
}

}  // namespace Tessaro
