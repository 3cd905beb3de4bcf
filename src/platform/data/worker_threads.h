#pragma once
// Private to the data module: running independent pieces of a load at once.
#include <atomic>
#include <cstddef>
#include <functional>
#include <vector>
#ifndef __EMSCRIPTEN__
#include <thread>
#endif

namespace horde::data {

// Calls `work(i)` for every i below `count`, on a few worker threads and the calling one, and
// returns once every call has returned. The calls must not depend on one another. Without threads
// (a browser build), or for a single piece, everything runs on the calling thread in order.
void RunOnWorkers(size_t count, const std::function<void(size_t)>& work);

// The same, started now on worker threads while the calling thread goes on with something else, and
// finished by Join (which also takes its share of what is left). Without threads, Join does it all.
class WorkerBatch {
 public:
  WorkerBatch() = default;
  ~WorkerBatch() { Join(); }
  WorkerBatch(const WorkerBatch&) = delete;
  WorkerBatch& operator=(const WorkerBatch&) = delete;

  void Start(size_t count, std::function<void(size_t)> work);
  void Join();
  bool running() const { return count_ > 0; }

 private:
  void Run();
  size_t count_ = 0;
  std::function<void(size_t)> work_;
  std::atomic<size_t> next_{0};
#ifndef __EMSCRIPTEN__
  std::vector<std::thread> threads_;
#endif
};

}  // namespace horde::data
