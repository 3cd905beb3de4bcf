/*
 * Keeps sounds running without a device: Tick turns elapsed time into whole frames for
 * Mixer::Advance, so one-shots still end on time. It also keeps a bounded list of recent plays
 * that can be updated by number.
 */
#include <climits>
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
  // The fraction waits for the next tick: 4.41 frames advance the mixer by 4 and carry 0.41.
  pendingFrames_ -= whole;
  if (whole > 0) mixer.Advance(static_cast<int>(whole));
}

NullAudioOutput::NullAudioOutput() {
  plays_.reserve(kKeptPlays);
}

void NullAudioOutput::ClearPlays() {
  plays_.clear();
  dropped_ = 0;
}

// The index handed out is the play's number since the start, so a later update of a dropped play
// is simply ignored.
int NullAudioOutput::Record(const PlayRecord& r) {
  if (plays_.size() >= kKeptPlays) {
    const size_t drop = kKeptPlays / 2;
    // Dropping half at once makes the shifting of the remaining records rare.
    plays_.erase(plays_.begin(), plays_.begin() + static_cast<std::ptrdiff_t>(drop));
    dropped_ += static_cast<long long>(drop);
  }
  plays_.push_back(r);
  const long long number = playCount() - 1;
  return number <= INT_MAX ? static_cast<int>(number) : -1;
}

void NullAudioOutput::UpdateRecord(int index, const Vec3& position, float gain) {
  // With 100 plays dropped, play 130 sits in slot 30.
  const long long kept = static_cast<long long>(index) - dropped_;
  if (index < 0 || kept < 0 || kept >= static_cast<long long>(plays_.size())) return;
  plays_[static_cast<size_t>(kept)].position = position;
  plays_[static_cast<size_t>(kept)].gain = gain;
}

}  // namespace horde
