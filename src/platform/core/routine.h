#pragma once
// Timed routines: C++20 coroutines owned by a component. `co_await WaitSeconds{t}` (game time),
// `WaitRealSeconds{t}` (unscaled time), `WaitUntil{pred}`, `NextFrame{}`, or another Routine
// (the caller resumes once it has finished). Starting one runs it at once up to its first wait.
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

#include "platform/core/block_pool.h"

namespace horde {

struct WaitSeconds {
  float seconds;
};
struct WaitRealSeconds {
  float seconds;
};
struct WaitUntil {
  std::function<bool()> condition;
};
struct NextFrame {};

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  enum class WaitKind { None, GameTime, RealTime, Condition, Frame, Child };

  struct promise_type {
    WaitKind wait = WaitKind::None;
    double resumeAt = 0.0;
    long long frameStarted = 0;
    std::function<bool()> condition;
    std::shared_ptr<bool> finished = std::allocate_shared<bool>(PoolAllocator<bool>(), false);
    std::shared_ptr<bool> childFinished;
    // A routine may stop itself (or hide its own object) from inside its step: its frame is then
    // destroyed where the step returns, never while it is still running.
    bool running = false;
    bool stopRequested = false;

    // Frames are recycled: routines are started all through play.
    static void* operator new(std::size_t size) { return BlockPool::Take(size); }
    static void operator delete(void* frame, std::size_t size) noexcept { BlockPool::Give(frame, size); }

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept {
      *finished = true;
      return {};
    }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }

    struct Awaiter {
      bool await_ready() const noexcept { return false; }
      void await_suspend(Handle) const noexcept {}
      void await_resume() const noexcept {}
    };
    Awaiter await_transform(WaitSeconds w);
    Awaiter await_transform(WaitRealSeconds w);
    Awaiter await_transform(WaitUntil w);
    Awaiter await_transform(NextFrame);
    Awaiter await_transform(Routine child);
  };

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  Handle Release() { return std::exchange(handle_, {}); }
  bool Valid() const { return static_cast<bool>(handle_); }

 private:
  Handle handle_;
};

// Identifies a started routine so that it can be stopped.
struct RoutineId {
  long long value = 0;
  explicit operator bool() const { return value != 0; }
};

}  // namespace horde
