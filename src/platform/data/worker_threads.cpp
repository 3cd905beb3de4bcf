#include "platform/data/worker_threads.h"

#include <algorithm>

namespace horde::data {

#ifndef __EMSCRIPTEN__
namespace {
// Helpers beside the calling thread: a few, and never more than there are other cores. The
// browser build has no threads: the calling thread does every piece.
size_t Helpers(size_t count) {
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  return std::min<size_t>({count, cores - 1, 5});
}
}  // namespace
#endif

void RunOnWorkers(size_t count, const std::function<void(size_t)>& work) {
  WorkerBatch batch;
  batch.Start(count, work);
  batch.Join();
}

void WorkerBatch::Start(size_t count, std::function<void(size_t)> work) {
  Join();
  count_ = count;
  work_ = std::move(work);
  next_ = 0;
#ifndef __EMSCRIPTEN__
  // One piece is left for the calling thread's Join.
  const size_t helpers = Helpers(count > 0 ? count - 1 : 0);
  threads_.reserve(helpers);
  for (size_t i = 0; i < helpers; ++i) threads_.emplace_back([this] { Run(); });
#endif
}

void WorkerBatch::Run() {
  for (size_t i; (i = next_.fetch_add(1, std::memory_order_relaxed)) < count_;) work_(i);
}

void WorkerBatch::Join() {
  if (count_ == 0) return;
  Run();
#ifndef __EMSCRIPTEN__
  for (std::thread& t : threads_) t.join();
  threads_.clear();
#endif
  count_ = 0;
  work_ = nullptr;
}

}  // namespace horde::data
