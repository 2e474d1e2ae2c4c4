#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "support/base/worker_threads.hpp"

namespace Tessaro {

class Work_Pool;

// Work that a pool runs once each time it is given. The calling thread
// writes what the job needs before giving it and reads what it made once
// Work_Pool::Wait answers; in between only the thread that runs it touches
// it. A job given must be waited for (or taken back) before it is given
// again or destroyed, unless its pool was destroyed first.
class Pool_Job {
public:
  // Does the work on thread Worker: a worker's number, below the pool's
  // Workers(), or Workers() itself for the calling thread, which runs a job
  // that no worker had taken when it was waited for. Must not raise.
  virtual void Run(std::size_t worker) noexcept = 0;

  Pool_Job() = default;
  virtual ~Pool_Job() = default;
  Pool_Job(const Pool_Job&) = delete;
  Pool_Job& operator=(const Pool_Job&) = delete;

private:
  friend class Work_Pool;
  std::uint64_t Ticket_ = 0;            // its place in the work given, the caller's
  std::atomic<std::uint64_t> Done_{0};  // Ticket_ + 1 once it ran
  bool Is_Given_ = false;               // the caller's
};

// Threads that take jobs in the order given and run them each as soon as
// one is free, while one calling thread gives the jobs and waits for each
// in the order it wants them back. The threads start only once there is
// work enough to wake them for; until then, and whenever none took a job
// yet when it is waited for, the caller runs it itself, or takes it back.
//
// Jobs are handed over in batches: Add writes them where the threads look,
// Give counts them in with one store and wakes sleepers only when the jobs
// waiting are worth more threads than are awake; a thread that takes jobs
// and leaves enough waiting wakes, or starts, the next. A thread takes
// several consecutive jobs at once when many wait. No thread waits awake for more
// than a few tens of microseconds before it sleeps on an atomic word.
//
// Every call but Run is the calling thread's alone.
class Work_Pool {
public:
  // The threads worth having for the processors this process may run on.
  static std::size_t Threads_For_Processors();

  // Workers: the most threads it starts; 0 runs every job on the caller.
  explicit Work_Pool(std::size_t workers);
  // Stops the threads: a job running ends first, one not yet taken never
  // runs.
  ~Work_Pool();
  Work_Pool(const Work_Pool&) = delete;
  Work_Pool& operator=(const Work_Pool&) = delete;

  // The most threads it starts, and the number of the caller in Run.
  std::size_t Workers() const { return Workers_; }
  // The threads started so far; for tests.
  std::size_t Started() const;

  // Adds Job to the batch that the next Give hands over; false, with
  // nothing added, when the jobs given and not yet taken fill the pool.
  bool Add(Pool_Job& job);
  // Hands the batch over. Jobs_Per_Thread: how many jobs waiting are worth
  // a thread woken (or started) for them; small jobs are done by the
  // threads already awake, or by the caller in their turn.
  void Give(std::size_t jobs_per_thread = 1);

  // Whether Job, given, has run.
  bool Is_Done(const Pool_Job& job) const;
  // Takes Job, given, back when no thread took it yet, and answers true:
  // it will not run. False when a thread has it, or had it.
  bool Take_Back(Pool_Job& job);
  // Waits until Job, given, has run; runs it on this thread, and the jobs
  // given before it that no thread took yet, when no thread took it yet.
  void Wait(Pool_Job& job);
  // Runs on this thread the next job given that no thread took yet, if
  // there is one, and answers whether there was: a caller with nothing to
  // do but wait does a share of the work instead.
  bool Run_Waiting();

private:
  struct Shared;
  void Publish();
  std::size_t Workers_;
  std::uint64_t Added_ = 0;  // the jobs added, given or not
  std::unique_ptr<Shared> Shared_;
};

}  // namespace Tessaro
