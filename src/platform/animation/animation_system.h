#pragma once
// Updates every enabled animator of the scene in the Animators phase: scaled ones by the game's
// frame time, unscaled ones by real time. Animators join when enabled and leave when disabled.
#include <cstddef>
#include <vector>

#include "platform/core/frame_system.h"

namespace horde {

class Animator;
class Scene;

class AnimationSystem : public FrameSystem {
 public:
  explicit AnimationSystem(Scene& scene);
  void Animators(Scene& scene, float dt, float unscaledDt) override;
  // Reserves every animator's buffers, the hidden ones' too (see Animator::ReserveBuffers).
  void SceneLoaded(Scene& scene) override;

  void Add(Animator& animator);
  void Remove(Animator& animator);
  std::size_t count() const { return count_; }

 private:
  std::vector<Animator*> animators_;  // removed slots are null until the end of the pass
  std::size_t count_ = 0;
  bool updating_ = false;
  bool dirty_ = false;

  void Compact();
};

}  // namespace horde
