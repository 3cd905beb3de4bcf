#pragma once
// Hides a pooled effect a while after it was last handed out, so a damage number or a spent burst
// does not linger in the world until its copy is taken again.
#include "platform/core/component.h"

namespace horde {

class PooledEffect : public Component {
  HORDE_COMPONENT(PooledEffect, Component)
 public:
  float Lifetime = 1.0f;  // seconds of game time shown; 0 or less keeps it shown

  // Starts the count again (the effect controller calls it each time it hands the copy out).
  void Rewind() { age_ = 0.0f; }
  void OnEnable() override { age_ = 0.0f; }
  void OnUpdate() override;

 private:
  float age_ = 0.0f;
};

}  // namespace horde
