/*
 * Forwards combat feedback to the EffectControl and SoundAndVibrationManager singletons. Each
 * function reads Instance anew on every call and keeps no pointer, so a controller may appear or
 * vanish between calls.
 */
#include "combat/feedback_calls.h"

#include "feedback/effect_control.h"
#include "feedback/sound_and_vibration_manager.h"

namespace horde::combat_feedback {

// Null can mean either that there is no controller or that its Storage handle is empty.
GameObject* Storage() {
  EffectControl* effects = EffectControl::Instance;
  return effects ? effects->Storage.Get() : nullptr;
}

void PlayImpactEffect(std::string_view tag, const Vec3& pos, const Quat& rot) {
  if (EffectControl* effects = EffectControl::Instance) effects->PlayImpactEffect(tag, pos, rot);
}

void SpawnEffectOnBulletImpact(std::string_view tag, const Vec3& pos, const Quat& rot) {
  if (EffectControl* effects = EffectControl::Instance) effects->SpawnEffectOnBulletImpact(tag, pos, rot);
}

// Callers must test the result, as BreakPart does before placing the gore effect.
GameObject* GetPrefabForControl(std::string_view tag) {
  EffectControl* effects = EffectControl::Instance;
  return effects ? effects->GetPrefabForControl(tag) : nullptr;
}

// HitDetector leaves target out, so its numbers are passed on with a null target.
void SpawnDamageText(float damage, bool isCritical, const Vec3& pos, const void* target) {
  if (EffectControl* effects = EffectControl::Instance) effects->SpawnDamageText(damage, isCritical, pos, target);
}

void PlayBloodSound(const Vec3& pos) {
  if (SoundAndVibrationManager* sounds = SoundAndVibrationManager::Instance) sounds->PlayBloodSound(pos);
}

void PlayCustomSound(const AudioClip* clip, const Vec3& pos, float volume, float pitch) {
  if (SoundAndVibrationManager* sounds = SoundAndVibrationManager::Instance)
    sounds->PlayCustomSound(clip, pos, volume, pitch);
}

}  // namespace horde::combat_feedback
