#pragma once
// Input from SDL events in a window: the mouse, finger touches (the first finger down is the
// pointer until it lifts) and the keyboard. It is the window's event pump, so it also reports
// quit requests, focus changes and resizes for the window code. SDL must be initialised by the
// window code before the first Poll.
#include "platform/input/input_backend.h"

union SDL_Event;

namespace horde {

class SdlInput : public InputBackend {
 public:
  SdlInput(int width, int height);

  void Poll(RawInput& raw) override;
  Vec2 ScreenSize() const override { return Vec2(static_cast<float>(width_), static_cast<float>(height_)); }

  bool quitRequested() const { return quit_; }
  bool hasFocus() const { return focused_; }
  // During the last Poll:
  bool focusLost() const { return focusLost_; }
  bool focusGained() const { return focusGained_; }
  bool resized() const { return resized_; }

  // One event; Poll calls it for each pending event (tests may call it directly).
  void Handle(const SDL_Event& event, RawInput& raw);

 private:
  enum class Source { None, Mouse, Finger };
  Vec2 MousePoint(int x, int y) const;
  Vec2 FingerPoint(float x, float y) const;
  void ReleasePointer(RawInput& raw);

  int width_;
  int height_;
  Source source_ = Source::None;
  long long finger_ = 0;
  KeySet down_;     // keys down now
  KeySet pressed_;  // keys that went down since the last Poll (a tap shorter than a frame)
  bool quit_ = false;
  bool focused_ = true;
  bool focusLost_ = false;
  bool focusGained_ = false;
  bool resized_ = false;
};

}  // namespace horde
