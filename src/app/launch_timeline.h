#pragma once
// Where a launch's time goes until its first frame is drawn: named steps marked as main reaches
// them, said in one line on the debug log once the first frame has run (--log-level debug), with what
// the launch read from the caches on disk and what it had to make, so a slow start can be taken
// apart on the machine it happens on.
#include <chrono>
#include <string>
#include <vector>

#include "platform/core/frame_system.h"

namespace horde::app {

class LaunchTimeline : public FrameSystem {
 public:
  LaunchTimeline();
  // The step that has just ended (the time since the last mark is its own).
  void Mark(const char* step);
  // How many data files were read and parsed ahead on worker threads, and how many of them the first
  // load took (the rest it parsed itself: changed meanwhile, not reached, or not ready in time).
  void SetReadAhead(int parsed, int taken) {
    readAheadParsed_ = parsed;
    readAheadTaken_ = taken;
  }
  // The end of the first frame: the last step, and the line.
  void Render(Scene&) override;
  // The line said at the first frame, for tests; empty before it.
  const std::string& line() const { return line_; }

 private:
  using Clock = std::chrono::steady_clock;
  Clock::time_point start_, last_;
  std::vector<std::pair<const char*, double>> steps_;
  std::string line_;
  int readAheadParsed_ = -1, readAheadTaken_ = 0;
};

}  // namespace horde::app
