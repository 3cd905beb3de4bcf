#include "weapon_kit/muzzle.h"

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

void Muzzle::OnCreate() {
  const Template* flash = prefabFlashParticles.Get();
  GameObject* anchor = socket.Get();
  if (!flash || !flash->prototype || !anchor) return;
  GameObject* made = scene().Instantiate(*flash->prototype, anchor);
  made->transform().SetLocalPosition(Vec3(0, 0, 0));
  made->transform().SetLocalRotation(Quat(1, 0, 0, 0));
  particles = Handle<ParticleSystem>(made->GetComponentInChildren<ParticleSystem>(true));
}

Transform* Muzzle::GetSocket() const {
  GameObject* anchor = socket.Get();
  return anchor ? &anchor->transform() : nullptr;
}

void Muzzle::Effect() {
  if (ParticleSystem* p = particles.Get()) p->Play();
}

}  // namespace horde
