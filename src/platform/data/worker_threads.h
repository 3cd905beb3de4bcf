#pragma once
// Private to the data module: running independent pieces of a load at once.
#include <cstddef>
#include <functional>

namespace horde::data {

// Calls `work(i)` for every i below `count`, on a few worker threads and the calling one, and
// returns once every call has returned. The calls must not depend on one another. Without threads
// (a browser build), or for a single piece, everything runs on the calling thread in order.
void RunOnWorkers(size_t count, const std::function<void(size_t)>& work);

}  // namespace horde::data
