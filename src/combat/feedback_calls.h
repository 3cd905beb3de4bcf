#pragma once
// The combat components' calls into the effect pools and the sound manager, in one place. Each
// call is skipped when the scene has no such controller (small test scenes, tools).
#include <string_view>

#include "platform/math/math.h"

namespace horde {

class AudioClip;
class GameObject;

namespace combat_feedback {

// The node that holds detached explosion objects; null leaves them at the scene root.
GameObject* Storage();
void PlayImpactEffect(std::string_view tag, const Vec3& pos, const Quat& rot);
void SpawnEffectOnBulletImpact(std::string_view tag, const Vec3& pos, const Quat& rot);
GameObject* GetPrefabForControl(std::string_view tag);
void SpawnDamageText(float damage, bool isCritical, const Vec3& pos, const void* target = nullptr);
void PlayBloodSound(const Vec3& pos);
void PlayCustomSound(const AudioClip* clip, const Vec3& pos, float volume, float pitch);

}  // namespace combat_feedback
}  // namespace horde
