#pragma once
// Writes the sampled input of every frame as script lines (see input_script.h), so that a replay
// of the file through ScriptedInput gives the same frames.
#include <cstdio>
#include <string>

#include "platform/input/input_frame.h"

namespace horde {

class InputRecorder {
 public:
  // Writes to a file (created or truncated); ok() tells whether it could be opened.
  explicit InputRecorder(const std::string& path);
  // Writes to an open stream the caller owns (tests: a memory stream).
  explicit InputRecorder(std::FILE* stream);
  ~InputRecorder();
  InputRecorder(const InputRecorder&) = delete;
  InputRecorder& operator=(const InputRecorder&) = delete;

  bool ok() const { return out_ != nullptr; }
  void Record(long long frame, const InputFrame& previous, const InputFrame& current);
  void Flush();
  // Writes out what is buffered and closes the file; false with `error` saying why when any write
  // failed (a full disk), so a run never claims a recording it did not make.
  bool Close(std::string& error);

 private:
  std::FILE* out_ = nullptr;
  bool owned_ = false;
  int writeError_ = 0;  // errno of the first failed write
};

}  // namespace horde
