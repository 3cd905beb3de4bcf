#pragma once
// How strongly the picture may flash and the view may jump, for players who are bothered by it:
// the muzzle flash and the camera's recoil kick read these scales. Full strength unless the
// player has asked for reduced flashes and shake in the settings panel.
namespace horde {

class ViewComfort {
 public:
  // What the flashes and the view's kick are scaled by when the player reduces them.
  static constexpr float kReducedScale = 0.25f;

  static void SetReduced(bool reduced) { reduced_ = reduced; }
  static bool Reduced() { return reduced_; }
  // Muzzle flashes: size and particle count.
  static float FlashScale() { return reduced_ ? kReducedScale : 1.0f; }
  // The view's recoil kick and shake.
  static float ShakeScale() { return reduced_ ? kReducedScale : 1.0f; }

 private:
  static inline bool reduced_ = false;
};

}  // namespace horde
