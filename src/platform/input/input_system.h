#pragma once
// Samples the input back end once at the start of every frame and keeps this frame's and last
// frame's state for the Input calls. Install with engine.AddSystem(&system); the latest system
// made is the one Input reads (none once it is gone).
#include "platform/core/frame_system.h"
#include "platform/input/action_map.h"
#include "platform/input/input_backend.h"
#include "platform/input/input_frame.h"

namespace horde {

class InputRecorder;

class InputSystem : public FrameSystem {
 public:
  explicit InputSystem(InputBackend& backend);
  ~InputSystem() override;
  InputSystem(const InputSystem&) = delete;
  InputSystem& operator=(const InputSystem&) = delete;

  static InputSystem* Current();

  void SampleInput() override;

  const InputFrame& frame() const { return current_; }
  // Frames sampled so far (the frame number the next sample gets, as in recordings).
  long long frameCount() const { return frames_; }
  InputBackend& backend() { return *backend_; }
  ActionMap& actions() { return actions_; }
  // Not owned; null stops recording.
  void SetRecorder(InputRecorder* recorder) { recorder_ = recorder; }

 private:
  InputBackend* backend_;
  RawInput raw_;
  InputFrame current_;
  InputFrame previous_;
  long long frames_ = 0;
  InputRecorder* recorder_ = nullptr;
  ActionMap actions_;
};

}  // namespace horde
