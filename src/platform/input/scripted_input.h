#pragma once
// Input from a script: tests, the autoplay bot and replays. Press/Move/Release/Key act on the next
// sampled frame; a queued script places events at the frame numbers it names.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/input_backend.h"
#include "platform/input/input_script.h"

namespace horde {

class ScriptedInput : public InputBackend {
 public:
  // Without a size the script's screen is the Screen, resizes included.
  ScriptedInput();
  explicit ScriptedInput(Vec2 screenSize);

  void Press(float x, float y);
  void Move(float x, float y);
  void Release();
  // Holds the key during the next sampled frame only.
  void Key(std::string_view name);
  void Scroll(float x, float y);

  // Adds a script (see input_script.h). Frames already sampled are played at the next frame.
  // Answers false with `error` naming the bad line; nothing is queued then.
  bool QueueScript(std::string_view text, std::string& error, long long frameOffset = 0);
  bool QueueEvents(const std::vector<ScriptEvent>& events, long long frameOffset = 0);
  // Plays a script read from a stream as the frames come (a replay file): only the next event is
  // held in memory. A bad line met while playing stops the stream; streamError() then names it.
  void StreamScript(std::unique_ptr<ScriptReader> reader);
  const std::string& streamError() const { return streamError_; }

  void SetScreenSize(Vec2 size) { screenSize_ = size; }
  // Frames sampled so far; the next Poll samples this frame number.
  long long frame() const { return frame_; }
  // Script events not yet played.
  size_t pending() const { return script_.size() - next_ + now_.size(); }

  void Poll(RawInput& raw) override;
  Vec2 ScreenSize() const override;

 private:
  void Apply(const ScriptEvent& e, RawInput& raw) const;

  std::optional<Vec2> screenSize_;  // none: the Screen
  long long frame_ = 0;
  std::vector<ScriptEvent> script_;  // in frame order
  size_t next_ = 0;
  std::vector<ScriptEvent> now_;  // for the next frame, in call order
  std::unique_ptr<ScriptReader> stream_;
  ScriptEvent streamNext_;
  bool streamHasNext_ = false;
  std::string streamError_;
};

}  // namespace horde
