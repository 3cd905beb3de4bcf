#include "weapon_kit/muzzle.h"

#include <algorithm>
#include <cmath>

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

void Muzzle::OnCreate() {
  const Template* flash = prefabFlashParticles.Get();
  GameObject* anchor = socket.Get();
  if (!flash || !flash->prototype || !anchor) return;
  GameObject* made = scene().Instantiate(*flash->prototype, anchor);
  made->transform().SetLocalPosition(Vec3(0, 0, 0));
  made->transform().SetLocalRotation(Quat(1, 0, 0, 0));
  particles = Handle<ParticleSystem>(made->GetComponentInChildren<ParticleSystem>(true));
  if (ParticleSystem* p = particles.Get()) {
    fullBurst_ = p->burstCount;
    fullSize_ = p->startSize;
  }
}

Transform* Muzzle::GetSocket() const {
  GameObject* anchor = socket.Get();
  return anchor ? &anchor->transform() : nullptr;
}

void Muzzle::Effect() {
  ParticleSystem* p = particles.Get();
  if (!p) return;
  const float scale = ViewComfort::FlashScale();
  p->burstCount =
      fullBurst_ > 0 ? std::max(1, static_cast<int>(std::lround(static_cast<float>(fullBurst_) * scale))) : 0;
  p->startSize = fullSize_ * scale;
  p->Play();
}

}  // namespace horde
