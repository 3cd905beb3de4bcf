/*
 * Plays clips by resampling their mono samples into a shared stereo buffer. Start claims a voice
 * and returns its index and generation; later calls on that sound go through Find, which turns
 * away ids whose voice has ended or been reused. Time passes through Mix or Advance: both move
 * cursors and retire finished one-shots, but Advance makes no samples. A voice points straight
 * into the clip's sample storage, so that storage must stay in place while the voice is active.
 */
#include "platform/audio/mixer.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_clip.h"

namespace horde {

Mixer::Mixer(int voiceCount, int outputRate) : voices_(std::max(1, voiceCount)), outputRate_(outputRate) {}

Mixer::Voice* Mixer::Find(VoiceId id) {
  if (id.index < 0 || id.index >= static_cast<int>(voices_.size())) return nullptr;
  Voice& v = voices_[id.index];
  return v.active && v.generation == id.generation ? &v : nullptr;
}

const Mixer::Voice* Mixer::Find(VoiceId id) const {
  return const_cast<Mixer*>(this)->Find(id);
}

VoiceId Mixer::Start(const AudioClip& clip, float pitch, bool loop, float gainLeft, float gainRight) {
  if (clip.samples.empty()) return {};
  int chosen = -1;
  for (int i = 0; i < static_cast<int>(voices_.size()); ++i)
    if (!voices_[i].active) {
      chosen = i;
      break;
    }
  if (chosen < 0) {
    // All busy: the oldest one-shot gives way (loops are kept while any one-shot can go).
    uint64_t oldest = UINT64_MAX;
    // The second pass is reached only when every voice loops, and then the oldest loop is taken.
    for (int pass = 0; pass < 2 && chosen < 0; ++pass)
      for (int i = 0; i < static_cast<int>(voices_.size()); ++i)
        if ((pass == 1 || !voices_[i].loop) && voices_[i].started < oldest) {
          oldest = voices_[i].started;
          chosen = i;
        }
  }
  Voice& v = voices_[chosen];
  v.data = clip.samples.data();
  v.length = static_cast<uint32_t>(clip.samples.size());
  v.clipRate = clip.sampleRate;
  v.cursor = 0;
  // A 22050 Hz clip at pitch 1 on a 44100 Hz output steps 0.5 samples a frame. A negative pitch
  // counts as 0, which holds the cursor still, so the voice does not end by itself.
  v.step = std::max(0.0f, pitch) * clip.sampleRate / static_cast<double>(outputRate_);
  v.targetLeft = v.left = gainLeft;
  v.targetRight = v.right = gainRight;
  v.loop = loop;
  v.active = true;
  // Ids from the voice's previous sound stop matching here, so a late Stop cannot silence the new
  // one.
  v.generation += 1;
  v.started = ++startCounter_;
  return {chosen, v.generation};
}

void Mixer::Stop(VoiceId id) {
  if (Voice* v = Find(id)) v->active = false;
}

bool Mixer::IsPlaying(VoiceId id) const {
  return Find(id) != nullptr;
}

void Mixer::SetGains(VoiceId id, float left, float right) {
  if (Voice* v = Find(id)) {
    v->targetLeft = left;
    v->targetRight = right;
  }
}

void Mixer::SetPitch(VoiceId id, float pitch) {
  if (Voice* v = Find(id)) v->step = std::max(0.0f, pitch) * v->clipRate / static_cast<double>(outputRate_);
}

void Mixer::StopAll() {
  for (Voice& v : voices_) v.active = false;
}

int Mixer::activeCount() const {
  int n = 0;
  for (const Voice& v : voices_) n += v.active ? 1 : 0;
  return n;
}

bool Mixer::Step(Voice& v) {
  v.cursor += v.step;
  if (v.cursor >= v.length) {
    if (!v.loop) return false;
    // One step can exceed a whole lap, so this takes the remainder: length 10 and cursor 34.5 give
    // 4.5.
    v.cursor = std::fmod(v.cursor, static_cast<double>(v.length));
  }
  return true;
}

void Mixer::Mix(float* out, int frames) {
  std::fill(out, out + frames * 2, 0.0f);
  if (frames <= 0) return;
  for (Voice& v : voices_) {
    if (!v.active) continue;
    const float dl = (v.targetLeft - v.left) / frames, dr = (v.targetRight - v.right) / frames;
    for (int f = 0; f < frames; ++f) {
      const uint32_t i = static_cast<uint32_t>(v.cursor);
      const float frac = static_cast<float>(v.cursor - i);
      // The last sample of a loop blends into sample 0 to hide the seam; a one-shot holds its last
      // sample instead of reading past the end.
      const uint32_t next = i + 1 < v.length ? i + 1 : (v.loop ? 0 : i);
      const float s = v.data[i] + (v.data[next] - v.data[i]) * frac;
      v.left += dl;
      v.right += dr;
      out[f * 2] += s * v.left;
      out[f * 2 + 1] += s * v.right;
      if (!Step(v)) {
        v.active = false;
        break;
      }
    }
    // Landing exactly on the target keeps rounding errors in the ramp from building up over
    // blocks.
    v.left = v.targetLeft;
    v.right = v.targetRight;
  }
  for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i] * masterVolume, -1.0f, 1.0f);
}

void Mixer::Advance(int frames) {
  for (Voice& v : voices_) {
    if (!v.active) continue;
    const double end = v.cursor + v.step * frames;
    if (end >= v.length && !v.loop) {
      v.active = false;
    } else {
      v.cursor = v.length ? std::fmod(end, static_cast<double>(v.length)) : 0;
    }
    v.left = v.targetLeft;
    v.right = v.targetRight;
  }
}

}  // namespace horde
