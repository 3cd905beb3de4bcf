#include "platform/input/sdl_input.h"

#include <SDL.h>

#include <algorithm>

#include "platform/core/screen.h"

namespace horde {

namespace {

int KeyFor(SDL_Keycode code, SDL_Scancode scancode) {
  // A phone's Back key arrives as this scancode, whatever key code the platform gives it.
  if (scancode == SDL_SCANCODE_AC_BACK || code == SDLK_AC_BACK) return KeyIndex("Back");
  if (code >= SDLK_a && code <= SDLK_z) return static_cast<int>(code - SDLK_a);  // "A".."Z" come first
  if (code >= SDLK_0 && code <= SDLK_9) return KeyIndex(std::string_view("0123456789").substr(code - SDLK_0, 1));
  if (code >= SDLK_F1 && code <= SDLK_F12) {
    static const char* const kF[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
    return KeyIndex(kF[code - SDLK_F1]);
  }
  switch (code) {
    case SDLK_ESCAPE:
      return KeyIndex("Escape");
    case SDLK_SPACE:
      return KeyIndex("Space");
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return KeyIndex("Enter");
    case SDLK_TAB:
      return KeyIndex("Tab");
    case SDLK_BACKSPACE:
      return KeyIndex("Backspace");
    case SDLK_UP:
      return KeyIndex("Up");
    case SDLK_DOWN:
      return KeyIndex("Down");
    case SDLK_LEFT:
      return KeyIndex("Left");
    case SDLK_RIGHT:
      return KeyIndex("Right");
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
      return KeyIndex("Shift");
    case SDLK_LCTRL:
    case SDLK_RCTRL:
      return KeyIndex("Ctrl");
    case SDLK_LALT:
    case SDLK_RALT:
      return KeyIndex("Alt");
    default:
      return -1;
  }
}

}  // namespace

SdlInput::SdlInput(int width, int height) : width_(std::max(1, width)), height_(std::max(1, height)) {}

Vec2 SdlInput::ScreenSize() const {
  return Screen::size();
}

// SDL counts rows from the top in window points; the game's points are drawable pixels with y up.
// The middle of a point maps to the middle of its pixels, so a click lands on what is drawn under
// it at any density.
Vec2 SdlInput::MousePoint(int x, int y) const {
  const Vec2 pixels = Screen::size();
  const float kx = pixels.x / static_cast<float>(width_), ky = pixels.y / static_cast<float>(height_);
  return Vec2((static_cast<float>(x) + 0.5f) * kx - 0.5f, pixels.y - 0.5f - (static_cast<float>(y) + 0.5f) * ky);
}
Vec2 SdlInput::FingerPoint(float x, float y) const {
  const Vec2 pixels = Screen::size();
  return Vec2(std::clamp(x, 0.0f, 1.0f) * pixels.x, (1.0f - std::clamp(y, 0.0f, 1.0f)) * pixels.y);
}

void SdlInput::ReleasePointer(RawInput& raw) {
  if (source_ == Source::None) return;
  source_ = Source::None;
  raw.pointer.push_back({PointerEvent::Kind::Up, {}});
}

void SdlInput::Feed(const SDL_Event& event) {
  // While the game stands still the mouse may wander over the window for minutes: consecutive
  // moves keep only the last, so what waits for the next frame stays small.
  const size_t before = fed_.pointer.size();
  Handle(event, fed_);
  if (fed_.pointer.size() == before + 1 && before > 0 && fed_.pointer[before].kind == PointerEvent::Kind::Move &&
      fed_.pointer[before - 1].kind == PointerEvent::Kind::Move) {
    fed_.pointer[before - 1] = fed_.pointer[before];
    fed_.pointer.pop_back();
  }
}

void SdlInput::Poll(RawInput& raw) {
  raw.pointer.insert(raw.pointer.end(), fed_.pointer.begin(), fed_.pointer.end());
  raw.scroll += fed_.scroll;
  fed_.pointer.clear();
  fed_.scroll = {};
  SDL_Event event;
  while (!fedOnly_ && SDL_PollEvent(&event)) Handle(event, raw);
  focusLost_ = seen_.focusLost;
  focusGained_ = seen_.focusGained;
  resized_ = seen_.resized;
  seen_ = {};
  raw.keys = down_ | pressed_;
  pressed_.reset();
}

void SdlInput::Handle(const SDL_Event& e, RawInput& raw) {
  switch (e.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // The release would go to another window: let go now, or the gun keeps firing.
        focused_ = false;
        seen_.focusLost = true;
        ReleasePointer(raw);
        down_.reset();
      } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        focused_ = true;
        seen_.focusGained = true;
      } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
        width_ = std::max(1, e.window.data1);
        height_ = std::max(1, e.window.data2);
        seen_.resized = true;
      }
      break;
    // Mouse events that SDL makes up from touches are skipped: the finger events carry them.
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && source_ == Source::None) {
        source_ = Source::Mouse;
        raw.pointer.push_back({PointerEvent::Kind::Down, MousePoint(e.button.x, e.button.y)});
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && source_ == Source::Mouse) {
        raw.pointer.push_back({PointerEvent::Kind::Move, MousePoint(e.button.x, e.button.y)});
        ReleasePointer(raw);
      }
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID && source_ != Source::Finger) {
        raw.pointer.push_back({PointerEvent::Kind::Move, MousePoint(e.motion.x, e.motion.y)});
      }
      break;
    case SDL_MOUSEWHEEL: {
      const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      raw.scroll += Vec2(static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)) * flip;
      break;
    }
    case SDL_FINGERDOWN:
      if (source_ == Source::None) {
        source_ = Source::Finger;
        finger_ = static_cast<long long>(e.tfinger.fingerId);
        raw.pointer.push_back({PointerEvent::Kind::Down, FingerPoint(e.tfinger.x, e.tfinger.y)});
      }
      break;
    case SDL_FINGERMOTION:
      if (source_ == Source::Finger && static_cast<long long>(e.tfinger.fingerId) == finger_) {
        raw.pointer.push_back({PointerEvent::Kind::Move, FingerPoint(e.tfinger.x, e.tfinger.y)});
      }
      break;
    case SDL_FINGERUP:
      if (source_ == Source::Finger && static_cast<long long>(e.tfinger.fingerId) == finger_) {
        raw.pointer.push_back({PointerEvent::Kind::Move, FingerPoint(e.tfinger.x, e.tfinger.y)});
        ReleasePointer(raw);
      }
      break;
    case SDL_KEYDOWN:
      if (const int k = KeyFor(e.key.keysym.sym, e.key.keysym.scancode); k >= 0 && !e.key.repeat) {
        down_.set(static_cast<size_t>(k));
        pressed_.set(static_cast<size_t>(k));
      }
      break;
    case SDL_KEYUP:
      if (const int k = KeyFor(e.key.keysym.sym, e.key.keysym.scancode); k >= 0) down_.reset(static_cast<size_t>(k));
      break;
    default:
      break;
  }
}

}  // namespace horde
