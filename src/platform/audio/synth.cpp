// Renders synthesis recipes. Everything is deterministic: noise comes from the clip's seed.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/audio/audio_clip.h"

namespace horde {

namespace {

constexpr float kTwoPi = 6.28318530718f;

// Small xorshift generator: the game's Random must not be disturbed by asset loading.
struct Noise {
  uint32_t state;
  explicit Noise(uint32_t seed) : state(seed ? seed : 0x9e3779b9u) {}
  float Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state) / 2147483648.0f - 1.0f;
  }
};

float Envelope(const SynthPart& p, float t) {
  const float releaseStart = std::max(0.0f, p.length - p.release);
  float level;
  if (p.attack > 0 && t < p.attack) {
    level = t / p.attack;
  } else if (p.decay > 0 && t < p.attack + p.decay) {
    level = 1.0f + (p.sustain - 1.0f) * ((t - p.attack) / p.decay);
  } else {
    level = p.sustain;
  }
  if (t >= releaseStart && p.release > 0) {
    // Fade from whatever level the release began at.
    level *= std::max(0.0f, 1.0f - (t - releaseStart) / p.release);
  }
  return level;
}

float Wave(Waveform w, float phase, float duty, Noise& noise) {
  switch (w) {
    case Waveform::Sine:
      return std::sin(kTwoPi * phase);
    case Waveform::Square:
      return phase < duty ? 1.0f : -1.0f;
    case Waveform::Saw:
      return 2.0f * phase - 1.0f;
    case Waveform::Triangle:
      return phase < 0.5f ? 4.0f * phase - 1.0f : 3.0f - 4.0f * phase;
    case Waveform::Noise:
      return noise.Next();
  }
  return 0.0f;
}

// The drive stage's soft clip. A rational curve within 2 % of tanh, reaching exactly ±1 at ±3:
// the library tanh per sample was a seventh of the time to load the scene.
float SoftClip(float x) {
  if (x >= 3.0f) return 1.0f;
  if (x <= -3.0f) return -1.0f;
  const float x2 = x * x;
  return x * (27.0f + x2) / (27.0f + 9.0f * x2);
}

float OnePoleCoefficient(float cutoff, float rate) {
  return 1.0f - std::exp(-kTwoPi * std::min(cutoff, rate * 0.45f) / rate);
}

bool CheckPart(const SynthPart& p, size_t index, std::string& error) {
  const std::string where = "parts[" + std::to_string(index) + "]: ";
  if (!(p.length > 0)) {
    error = where + "length must be above 0";
    return false;
  }
  if (p.wave != Waveform::Noise && !(p.frequency > 0)) {
    error = where + "a tone needs a frequency above 0";
    return false;
  }
  if (p.start < 0 || p.attack < 0 || p.decay < 0 || p.release < 0) {
    error = where + "times must not be negative";
    return false;
  }
  return true;
}

}  // namespace

bool SynthesizeClip(const AudioClip& clip, std::vector<float>& out, std::string& error) {
  if (clip.parts.empty()) {
    error = "no file and no synthesis parts";
    return false;
  }
  if (clip.sampleRate < 8000 || clip.sampleRate > 96000) {
    error = "sampleRate must be between 8000 and 96000";
    return false;
  }
  float end = 0;
  for (size_t i = 0; i < clip.parts.size(); ++i) {
    if (!CheckPart(clip.parts[i], i, error)) return false;
    end = std::max(end, clip.parts[i].start + clip.parts[i].length);
  }
  const float rate = static_cast<float>(clip.sampleRate);
  if (clip.loopLength < 0 || (clip.loopLength > 0 && clip.loopLength * rate < 1.0f)) {
    error = "loopLength must be 0 (no loop) or at least one sample long";
    return false;
  }
  // A loop is as long as it says; a part sounding past its end wraps round to the start.
  const bool wrap = clip.loopLength > 0;
  out.assign(static_cast<size_t>(std::ceil((wrap ? clip.loopLength : end) * rate)), 0.0f);
  const size_t total = out.size();
  Noise noise(static_cast<uint32_t>(clip.seed));

  for (const SynthPart& p : clip.parts) {
    const size_t first = static_cast<size_t>(p.start * rate);
    const size_t count = static_cast<size_t>(p.length * rate);
    float phase = 0, low1 = 0, low2 = 0, highLow = 0;
    const float highA = p.highPass > 0 ? OnePoleCoefficient(p.highPass, rate) : 0;
    const float driveNorm = p.drive > 0 ? SoftClip(p.drive) : 1.0f;
    // Clips are rendered while the scene loads, so the per-sample work stays light: the pitch
    // glide is a running product instead of a power per sample, and a swept filter's
    // coefficient is worked out every few samples (the cutoff moves slowly).
    const bool glide = p.frequencyEnd > 0 && p.frequency > 0;
    const double glideStep =
        glide ? std::pow(static_cast<double>(p.frequencyEnd) / p.frequency, 1.0 / (p.length * rate)) : 1.0;
    double glideFrequency = p.frequency;
    constexpr size_t kFilterRefresh = 16;
    float lowA = p.lowPass > 0 ? OnePoleCoefficient(p.lowPass, rate) : 0;
    // Without a loop nothing passes the end (the clip is as long as its longest part); a loop's
    // parts may run over it, by less than one lap each time round.
    size_t at = wrap ? first % total : first;
    for (size_t i = 0; i < count && at < total; ++i) {
      const float t = static_cast<float>(i) / rate;
      const float u = p.length > 0 ? t / p.length : 0;
      float f = p.frequency;
      if (glide) {
        f = static_cast<float>(glideFrequency);
        glideFrequency *= glideStep;
      }
      if (p.vibratoRate > 0 && p.vibratoDepth > 0)
        f *= std::pow(2.0f, p.vibratoDepth / 12.0f * std::sin(kTwoPi * p.vibratoRate * t));
      float s = Wave(p.wave, phase, p.duty, noise);
      phase += f / rate;
      phase -= std::floor(phase);
      if (p.lowPass > 0) {
        if (p.lowPassEnd > 0 && i % kFilterRefresh == 0)
          lowA = OnePoleCoefficient(p.lowPass + (p.lowPassEnd - p.lowPass) * u, rate);
        const float a = lowA;
        low1 += a * (s - low1);
        low2 += a * (low1 - low2);  // two poles: a steeper, darker slope
        s = low2;
      }
      if (highA > 0) {
        highLow += highA * (s - highLow);
        s -= highLow;
      }
      if (p.drive > 0) s = SoftClip(p.drive * s) / driveNorm;
      out[at] += s * p.volume * Envelope(p, t);
      if (++at == total && wrap) at = 0;
    }
  }

  float loudest = 0;
  for (float& s : out) {
    s *= clip.gain;
    loudest = std::max(loudest, std::fabs(s));
  }
  if (clip.peak > 0 && loudest > 0)
    for (float& s : out) s *= clip.peak / loudest;
  return true;
}

}  // namespace horde
