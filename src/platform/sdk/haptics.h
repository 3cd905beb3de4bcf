#pragma once
// The device's vibration motor. The game needs one thing of it: a light tap, now.
namespace horde {

class Haptics {
 public:
  virtual ~Haptics() = default;
  virtual void PlayLightImpact() = 0;
};

// Counts taps and offers a small, quickly fading shake the window may apply to the picture so a
// desktop player sees what a phone would make them feel.
class SimulatedHaptics : public Haptics {
 public:
  void PlayLightImpact() override;
  // Moves the shake on by real time.
  void Tick(float unscaledSeconds);

  int tapCount() const { return taps_; }
  void ResetCount() { taps_ = 0; }
  // 1 right after a tap, falling to 0 over shakeSeconds.
  float shakeAmount() const { return shake_; }
  float shakeSeconds = 0.08f;
  // Pixels the window may offset the picture by at full shake.
  float shakePixels = 3.0f;

 private:
  int taps_ = 0;
  float shake_ = 0.0f;
};

}  // namespace horde
