/*
 * Turns queued scripts, a streamed script and direct calls into the input of one sampled frame.
 * Press, Move, Release, Scroll and Key append to now_, which the next Poll plays and empties.
 * Queued events wait in script_, sorted by frame, with next_ marking the first one not yet played.
 * Poll plays the queue, then the stream, then now_, and advances frame_ last, so queue and stream
 * are measured against the same frame number.
 */
#include "platform/input/scripted_input.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/input/key_names.h"

namespace horde {

ScriptedInput::ScriptedInput() {
  now_.reserve(64);
  script_.reserve(256);
}

ScriptedInput::ScriptedInput(Vec2 screenSize) : ScriptedInput() {
  screenSize_ = screenSize;
}

Vec2 ScriptedInput::ScreenSize() const {
  return screenSize_ ? *screenSize_ : Screen::size();
}

void ScriptedInput::Press(float x, float y) {
  now_.push_back({0, ScriptEvent::Kind::Down, {x, y}, -1});
}
void ScriptedInput::Move(float x, float y) {
  now_.push_back({0, ScriptEvent::Kind::Move, {x, y}, -1});
}
void ScriptedInput::Release() {
  now_.push_back({0, ScriptEvent::Kind::Up, {0, 0}, -1});
}
void ScriptedInput::Scroll(float x, float y) {
  now_.push_back({0, ScriptEvent::Kind::Scroll, {x, y}, -1});
}

void ScriptedInput::Key(std::string_view name) {
  const int key = KeyIndex(name);
  if (key < 0) {
    Log::Warn("input: unknown key '" + std::string(name) + "' ignored");
    return;
  }
  now_.push_back({0, ScriptEvent::Kind::Key, {0, 0}, key});
}

bool ScriptedInput::QueueScript(std::string_view text, std::string& error, long long frameOffset) {
  std::vector<ScriptEvent> events;
  if (!ParseInputScript(text, events, error)) return false;
  return QueueEvents(events, frameOffset);
}

bool ScriptedInput::QueueEvents(const std::vector<ScriptEvent>& events, long long frameOffset) {
  // Played events go first: the sort below could otherwise mix them with late newcomers, and next_
  // would no longer split played from waiting.
  script_.erase(script_.begin(), script_.begin() + static_cast<std::ptrdiff_t>(next_));
  next_ = 0;
  for (ScriptEvent e : events) {
    // Passing frame() as the offset makes the script's frame 0 the next one sampled: at frame()
    // 100, an event at 5 plays in frame 105.
    e.frame += frameOffset;
    script_.push_back(e);
  }
  // Stable: events of one frame keep the order they were written in.
  std::stable_sort(script_.begin(), script_.end(),
                   [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
  return true;
}

void ScriptedInput::StreamScript(std::unique_ptr<ScriptReader> reader) {
  stream_ = std::move(reader);
  // One event is read ahead, so a failure on the first shows in streamError() before any Poll. A
  // null reader just ends the current stream.
  streamHasNext_ = stream_ && stream_->Next(streamNext_);
  if (stream_ && !streamHasNext_) streamError_ = stream_->error();
}

void ScriptedInput::Apply(const ScriptEvent& e, RawInput& raw) const {
  switch (e.kind) {
    case ScriptEvent::Kind::Down:
      raw.pointer.push_back({PointerEvent::Kind::Down, e.value});
      break;
    case ScriptEvent::Kind::Move:
      raw.pointer.push_back({PointerEvent::Kind::Move, e.value});
      break;
    case ScriptEvent::Kind::Up:
      raw.pointer.push_back({PointerEvent::Kind::Up, {0, 0}});
      break;
    case ScriptEvent::Kind::Key:
      raw.keys.set(static_cast<size_t>(e.key));
      break;
    case ScriptEvent::Kind::Scroll:
      raw.scroll += e.value;
      break;
  }
}

void ScriptedInput::Poll(RawInput& raw) {
  while (next_ < script_.size() && script_[next_].frame <= frame_) Apply(script_[next_++], raw);
  // An event due later holds back those behind it, so the stream has to arrive in frame order.
  while (streamHasNext_ && streamNext_.frame <= frame_) {
    Apply(streamNext_, raw);
    streamHasNext_ = stream_->Next(streamNext_);
    if (!streamHasNext_) streamError_ = stream_->error();
  }
  for (const ScriptEvent& e : now_) Apply(e, raw);
  now_.clear();
  ++frame_;
}

}  // namespace horde
