#pragma once
// Input from SDL events in a window: the mouse, finger touches (the first finger down is the
// pointer until it lifts) and the keyboard. The window code reads the events (also while the game
// is paused) and feeds them here; Poll hands over what was fed since the last frame, and reads any
// events still queued in SDL itself. Mouse points are window points: they are scaled to the
// drawable's pixels (the Screen size), so the pointer lands where the picture shows it on a window
// of any size and density. SDL must be initialised by the window code before the first Poll.
#include "platform/input/input_backend.h"

union SDL_Event;

namespace horde {

class SdlInput : public InputBackend {
 public:
  // The window's size in points (SDL's mouse coordinates), kept current by its resize events.
  SdlInput(int width, int height);

  // One event read by the window code; seen by the next Poll.
  void Feed(const SDL_Event& event);
  // Poll then reads only what was fed and leaves SDL's queue to the window code, so no event
  // slips past the window (a close request read here would never reach it).
  void SetFedOnly(bool fedOnly) { fedOnly_ = fedOnly; }
  void Poll(RawInput& raw) override;
  // The drawable in pixels: the Screen size.
  Vec2 ScreenSize() const override;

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

  struct Seen {
    bool focusLost = false;
    bool focusGained = false;
    bool resized = false;
  };

  int width_;  // window points
  int height_;
  RawInput fed_;  // fed since the last Poll
  bool fedOnly_ = false;
  Seen seen_;  // since the last Poll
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
