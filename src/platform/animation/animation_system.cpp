/*
 * Keeps a flat list of enabled animators and updates it once per pass. Each animator stores its
 * own index in that list, so leaving needs no search. A removal during the pass only empties the
 * slot, and closing the gaps waits until the loop is done.
 */
#include "platform/animation/animation_system.h"

#include <algorithm>

#include "platform/animation/animator.h"
#include "platform/core/scene.h"

namespace horde {

AnimationSystem::AnimationSystem(Scene&) {
  animators_.reserve(256);
}

void AnimationSystem::SceneLoaded(Scene& scene) {
  std::vector<Animator*> all;
  scene.FindObjectsOfType<Animator>(all, true);
  for (Animator* a : all) a->ReserveBuffers();
}

void AnimationSystem::Add(Animator& animator) {
  if (animator.system_ == this && animator.systemSlot_ >= 0) return;
  animator.system_ = this;
  animator.systemSlot_ = static_cast<int>(animators_.size());
  animators_.push_back(&animator);
  ++count_;
}

void AnimationSystem::Remove(Animator& animator) {
  if (animator.system_ != this || animator.systemSlot_ < 0) return;
  // Nulling keeps later entries at their index, so a running pass neither skips nor repeats an
  // animator.
  animators_[animator.systemSlot_] = nullptr;
  animator.systemSlot_ = -1;
  --count_;
  dirty_ = true;
  if (!updating_) Compact();
}

void AnimationSystem::Compact() {
  animators_.erase(std::remove(animators_.begin(), animators_.end(), nullptr), animators_.end());
  // Erasing shifts entries down, so stored slots must be rewritten before the next Remove uses
  // one.
  for (size_t i = 0; i < animators_.size(); ++i) animators_[i]->systemSlot_ = static_cast<int>(i);
  dirty_ = false;
}

void AnimationSystem::Animators(Scene&, float dt, float unscaledDt) {
  updating_ = true;
  // Animators enabled during the pass join next frame; removed ones leave a null slot.
  const size_t n = animators_.size();
  for (size_t i = 0; i < n; ++i)
    if (Animator* a = animators_[i]) a->Update(a->unscaledTime ? unscaledDt : dt);
  updating_ = false;
  if (dirty_) Compact();
}

}  // namespace horde
