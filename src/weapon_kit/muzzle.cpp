/*
 * Creates a muzzle's flash once, parented to the socket, and replays it for each effect. MakeFlash
 * records the particle system's full burst and size, and Effect scales from those records by the
 * player's flash setting, so it does nothing until a flash with a particle system exists.
 */
#include "weapon_kit/muzzle.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "feedback/view_comfort.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/asset_database.h"
#include "platform/core/scene.h"
#include "platform/render/particle_system.h"
#include "platform/ui/sprite.h"
#include "weapon_kit/price_range.h"

namespace horde {

HORDE_DEFINE_COMPONENT(Muzzle)
void Muzzle::Describe(TypeBuilder<Muzzle>& b) {
  b.Field("socket", &Muzzle::socket)
      .Field("sprite", &Muzzle::sprite)
      .Field("Price", &Muzzle::Price, kPriceRange)
      .Field("audioClipFire", &Muzzle::audioClipFire)
      .Field("prefabFlashParticles", &Muzzle::prefabFlashParticles)
      .Field("flashParticlesCount", &Muzzle::flashParticlesCount)
      .Field("flashLightDuration", &Muzzle::flashLightDuration)
      .Field("flashLightOffset", &Muzzle::flashLightOffset);
}

void Muzzle::MakeFlash() {
  const Template* flash = prefabFlashParticles.Get();
  GameObject* anchor = socket.Get();
  // The flag is set only once the prefab and the socket are both there, so a call that comes too
  // early can be repeated later.
  if (flashMade_ || !flash || !flash->prototype || !anchor) return;
  flashMade_ = true;
  GameObject* made = scene().Instantiate(*flash->prototype, anchor);
  made->transform().SetLocalPosition(Vec3(0, 0, 0));
  made->transform().SetLocalRotation(Quat(1, 0, 0, 0));
  particles = Handle<ParticleSystem>(made->GetComponentInChildren<ParticleSystem>(true));
  if (ParticleSystem* p = particles.Get()) {
    fullBurst_ = p->burstCount;
    fullSize_ = p->startSize;
  }
  // Made hidden under a hidden gun, the flash's particles are woken at the gun's first draw.
  std::vector<ParticleSystem*> systems;
  made->GetComponentsInChildren<ParticleSystem>(systems, true);
  for (ParticleSystem* s : systems) s->ReserveParticles();
}

Transform* Muzzle::GetSocket() const {
  GameObject* anchor = socket.Get();
  return anchor ? &anchor->transform() : nullptr;
}

void Muzzle::Effect() {
  ParticleSystem* p = particles.Get();
  if (!p) return;
  const float scale = ViewComfort::FlashScale();
  // Scaling starts from the stored full burst, so reductions do not pile up from shot to shot. A
  // burst of 3 at scale 0.1 rounds to 0 and is raised to 1, while a burst of 0 stays 0.
  p->burstCount =
      fullBurst_ > 0 ? std::max(1, static_cast<int>(std::lround(static_cast<float>(fullBurst_) * scale))) : 0;
  p->startSize = fullSize_ * scale;
  p->Play();
}

}  // namespace horde
