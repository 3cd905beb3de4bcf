/*
 * Reduces each sampled frame to the few script lines that reproduce it and writes them to a
 * stream. Record compares the frame with the one before and formats the differences through
 * FormatScriptLine. Write failures do not interrupt the run: the first one is kept in writeError_
 * and comes out when Close is called.
 */
#include "platform/input/input_recorder.h"

#include <cerrno>
#include <cstring>

#include "platform/core/log.h"
#include "platform/input/input_script.h"

namespace horde {

InputRecorder::InputRecorder(const std::string& path) : out_(std::fopen(path.c_str(), "w")), owned_(true) {
  if (!out_)
    Log::Error("input: cannot write the recording '" + path + "'");
  else
    std::fputs("# horde input: FRAME down|move X Y, FRAME up, FRAME key NAME, FRAME scroll X Y\n", out_);
}

InputRecorder::InputRecorder(std::FILE* stream) : out_(stream), owned_(false) {}

InputRecorder::~InputRecorder() {
  std::string error;
  Close(error);
}

void InputRecorder::Flush() {
  // EIO stands in when errno is 0, because a zero writeError_ means that nothing failed.
  if (out_ && std::fflush(out_) != 0 && !writeError_) writeError_ = errno ? errno : EIO;
}

bool InputRecorder::Close(std::string& error) {
  if (!out_) return writeError_ == 0;
  Flush();
  // Closing can fail too, so its result counts. A stream owned by the caller is only flushed.
  if (owned_ && std::fclose(out_) != 0 && !writeError_) writeError_ = errno ? errno : EIO;
  out_ = nullptr;
  if (!writeError_) return true;
  error = std::string("writing the recording failed: ") + std::strerror(writeError_);
  return false;
}

void InputRecorder::Record(long long frame, const InputFrame& previous, const InputFrame& current) {
  if (!out_) return;
  char line[kScriptLineMax];
  const auto write = [&](ScriptEvent::Kind kind, Vec2 value, int key) {
    const int n = FormatScriptLine({frame, kind, value, key}, line);
    if (std::fwrite(line, 1, static_cast<size_t>(n), out_) != static_cast<size_t>(n) && !writeError_)
      writeError_ = errno ? errno : EIO;
  };
  // Only the last position of a frame matters (the delta is measured from the frame's start or
  // from where the pointer went down), so one down and one move reproduce any frame.
  Vec2 from = previous.pointerPosition;
  if (current.pointerPressed) {
    write(ScriptEvent::Kind::Down, current.pressPosition, -1);
    // A press at (50, 50) that ends at (60, 50) gives a down and a move; without further movement
    // the down is enough.
    from = current.pressPosition;
  }
  if (current.pointerPosition != from) write(ScriptEvent::Kind::Move, current.pointerPosition, -1);
  if (current.pointerReleased) write(ScriptEvent::Kind::Up, {}, -1);
  for (int k = 0; k < kKeyCount; ++k) {
    // Held keys are written again on every frame; a replay finds presses and releases by comparing
    // neighbouring frames.
    if (current.keysHeld.test(static_cast<size_t>(k))) write(ScriptEvent::Kind::Key, {}, k);
  }
  if (current.scroll != Vec2(0.0f, 0.0f)) write(ScriptEvent::Kind::Scroll, current.scroll, -1);
}

}  // namespace horde
