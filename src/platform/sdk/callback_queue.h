#pragma once
// Work the SDKs hand back to the game: queued from anywhere, run on the main thread in the
// frame's callback slot (after delayed calls, before tweens). Timed entries wait real seconds, so
// a paused game (timeScale 0) still gets its ad closed and its SDK started.
#include <functional>
#include <mutex>
#include <vector>

#include "platform/core/frame_system.h"

namespace horde {

class SdkCallbackQueue : public FrameSystem {
 public:
  // Room for the calls a busy moment posts (an ad's close with its reward), so posting in play
  // takes no heap memory.
  SdkCallbackQueue() {
    entries_.reserve(32);
    due_.reserve(32);
  }

  // Runs `fn` at the callback slot once `delaySeconds` of real time have passed (0: this frame's
  // slot, or the next one when the slot has already run).
  void Post(std::function<void()> fn, float delaySeconds = 0.0f);
  size_t pendingCount() const;

  void Callbacks(Scene&) override;

  // Things that move on with real time every frame (the haptics shake, an ad's countdown).
  void AddTicker(std::function<void(float unscaledSeconds)> ticker) { tickers_.push_back(std::move(ticker)); }

 private:
  struct Entry {
    std::function<void()> fn;
    double due;
  };
  mutable std::mutex mutex_;  // a real SDK posts from its own threads
  std::vector<Entry> entries_;
  std::vector<Entry> due_;
  std::vector<std::function<void(float)>> tickers_;
  double now_ = 0;  // real seconds seen by the slot
};

}  // namespace horde
