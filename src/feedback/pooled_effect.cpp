/*
 * Adds up game time since the copy was last enabled or rewound and deactivates its object when
 * Lifetime is reached.
 */
#include "feedback/pooled_effect.h"

#include "platform/core/game_object.h"
#include "platform/core/time.h"

namespace horde {

HORDE_DEFINE_COMPONENT(PooledEffect)
void PooledEffect::Describe(TypeBuilder<PooledEffect>& b) {
  b.Field("Lifetime", &PooledEffect::Lifetime);
}

void PooledEffect::OnUpdate() {
  if (Lifetime <= 0.0f) return;
  age_ += Time::deltaTime();
  if (age_ >= Lifetime) gameObject().SetActive(false);
}

}  // namespace horde
