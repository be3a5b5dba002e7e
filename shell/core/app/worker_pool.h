#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace shell {

// A fixed set of threads that run service commands touching the disk, so that the main thread
// never waits for one. Tasks run in the order they were submitted (one at a time per thread);
// the pool finishes the tasks it holds and joins its threads when it goes away.
class WorkerPool {
 public:
  // One thread per logical processor when `threads` is 0.
  explicit WorkerPool(std::size_t threads = 0);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // `task` must not throw.
  void submit(std::function<void()> task);
  std::size_t size() const { return m_threads.size(); }

 private:
  void work();

  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::deque<std::function<void()>> m_tasks;
  bool m_stopping = false;
  std::vector<std::thread> m_threads;
};

}  // namespace shell
