/*
 * Copies one animator bool onto an object's active state in each late update, using the parameter
 * id that OnStart hashed.
 */
#include "economy/animator_bool_show.h"

#include "platform/animation/animator.h"

namespace horde {

HORDE_DEFINE_COMPONENT(AnimatorBoolShow)
void AnimatorBoolShow::Describe(TypeBuilder<AnimatorBoolShow>& b) {
  b.Field("Source", &AnimatorBoolShow::Source)
      .Field("Parameter", &AnimatorBoolShow::Parameter)
      .Field("Target", &AnimatorBoolShow::Target);
}

void AnimatorBoolShow::OnStart() {
  parameterId_ = Animator::Hash(Parameter);
}

void AnimatorBoolShow::OnLateUpdate() {
  const Animator* source = Source.Get();
  GameObject* target = Target.Get();
  if (!source || !target) return;
  const bool shown = source->GetBool(parameterId_);
  // Compares the object's own flag, so SetActive is called only when the bool and that flag
  // differ.
  if (target->activeSelf() != shown) target->SetActive(shown);
}

}  // namespace horde
