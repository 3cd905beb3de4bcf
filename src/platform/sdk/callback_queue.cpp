#include "platform/sdk/callback_queue.h"

#include "platform/core/time.h"

namespace horde {

void SdkCallbackQueue::Post(std::function<void()> fn, float delaySeconds) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Due "now" counts from the previous slot, so an undelayed entry runs at the coming slot.
  entries_.push_back({std::move(fn), now_ + (delaySeconds > 0 ? delaySeconds : 0.0)});
}

size_t SdkCallbackQueue::pendingCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return entries_.size();
}

void SdkCallbackQueue::Callbacks(Scene&) {
  const float dt = Time::unscaledDeltaTime();
  now_ += dt;
  for (auto& t : tickers_) t(dt);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    due_.clear();
    for (size_t i = 0; i < entries_.size();) {
      if (entries_[i].due <= now_ + 1e-9) {
        due_.push_back(std::move(entries_[i]));
        entries_.erase(entries_.begin() + static_cast<long>(i));
      } else {
        ++i;
      }
    }
  }
  // Outside the lock: a callback may post more work (it runs at a later slot).
  for (auto& e : due_) e.fn();
  due_.clear();
}

}  // namespace horde
