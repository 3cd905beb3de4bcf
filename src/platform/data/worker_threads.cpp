#include "platform/data/worker_threads.h"

#include <algorithm>
#include <atomic>
#include <vector>
#ifndef __EMSCRIPTEN__
#include <thread>
#endif

namespace horde::data {

void RunOnWorkers(size_t count, const std::function<void(size_t)>& work) {
#ifdef __EMSCRIPTEN__
  for (size_t i = 0; i < count; ++i) work(i);
#else
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const size_t helpers = std::min<size_t>({count > 0 ? count - 1 : 0, cores - 1, 5});
  std::atomic<size_t> next{0};
  auto run = [&] {
    for (size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < count;) work(i);
  };
  std::vector<std::thread> threads;
  threads.reserve(helpers);
  for (size_t i = 0; i < helpers; ++i) threads.emplace_back(run);
  run();
  for (std::thread& t : threads) t.join();
#endif
}

}  // namespace horde::data
