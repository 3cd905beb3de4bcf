#include <cmath>

#include "platform/audio/audio_output.h"
#include "platform/audio/mixer.h"

namespace horde {

bool NullAudioOutput::Open(Mixer&, std::string&) {
  return true;
}

void NullAudioOutput::Tick(Mixer& mixer, float unscaledSeconds) {
  pendingFrames_ += static_cast<double>(unscaledSeconds) * mixer.outputRate();
  const double whole = std::floor(pendingFrames_);
  pendingFrames_ -= whole;
  if (whole > 0) mixer.Advance(static_cast<int>(whole));
}

int NullAudioOutput::Record(const PlayRecord& r) {
  plays_.push_back(r);
  return static_cast<int>(plays_.size()) - 1;
}

void NullAudioOutput::UpdateRecord(int index, const Vec3& position, float gain) {
  if (index < 0 || index >= static_cast<int>(plays_.size())) return;
  plays_[index].position = position;
  plays_[index].gain = gain;
}

}  // namespace horde
