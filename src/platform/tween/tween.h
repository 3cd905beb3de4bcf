#pragma once
// Tweens: move (world or local position), scale and jump of a transform, and a float through a
// getter and setter, with linear easing and a completion callback. A tween follows the game's time
// scale unless it is unscaled (one global setting changes the default). It runs to completion on a
// hidden target; a zero-duration tween completes at the next tween phase even at time scale 0; a
// tween whose target is destroyed ends silently without touching it or calling back.
// Tweens advance in the Tweens phase of the frame, the frame they are started in included.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/core/object.h"
#include "platform/math/math.h"

namespace horde {

class GameObject;
class Transform;
class TweenSystem;

// Refers to one running tween; it reads inactive once the tween has completed or been killed
// (and never refers to a later tween that reuses the same record).
class TweenHandle {
 public:
  TweenHandle() = default;
  bool IsActive() const;
  // Called once, in the tween phase, when the tween completes (not when it is killed).
  TweenHandle& OnComplete(std::function<void()> callback);
  TweenHandle& SetUnscaled(bool unscaled = true);
  // complete: jump to the end value and call back first.
  void Kill(bool complete = false);

 private:
  friend class TweenSystem;
  TweenSystem* system_ = nullptr;
  std::shared_ptr<LifeToken> systemAlive_;
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

class Tween {
 public:
  static TweenHandle Move(Transform& target, const Vec3& worldPosition, float duration);
  static TweenHandle LocalMove(Transform& target, const Vec3& localPosition, float duration);
  static TweenHandle Scale(Transform& target, const Vec3& localScale, float duration);
  // `jumps` hops, each a parabola `height` above the straight line, landing exactly on the target.
  static TweenHandle Jump(Transform& target, const Vec3& worldPosition, float height, int jumps, float duration);
  // From getter() now to `to`. With an owner the tween ends silently once the owner is destroyed.
  static TweenHandle Float(std::function<float()> getter, std::function<void(float)> setter, float to, float duration,
                           GameObject* owner = nullptr);
  // Kills every tween of this object (a float tween counts by its owner); answers how many.
  static int Kill(GameObject& target, bool complete = false);

  // Whether new tweens are unscaled unless told otherwise (false: they follow the time scale).
  static void SetDefaultUnscaled(bool unscaled);
  static bool DefaultUnscaled();
};

}  // namespace horde
