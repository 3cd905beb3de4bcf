#include "combat/explosion_control.h"

#include "combat/feedback_calls.h"
#include "platform/audio/audio_clip.h"
#include "platform/input/input.h"
#include "platform/render/particle_system.h"

namespace horde {

HORDE_DEFINE_COMPONENT(ExplosionControl)
void ExplosionControl::Describe(TypeBuilder<ExplosionControl>& b) {
  b.Field("ImpactAura", &ExplosionControl::ImpactAura)
      .Field("Particle", &ExplosionControl::Particle)
      .Field("Damage", &ExplosionControl::Damage, {.min = 0.0})
      .Field("Push", &ExplosionControl::Push, {.min = 0.0})
      .Field("ExplosionSound", &ExplosionControl::ExplosionSound)
      .Op("Explode", &ExplosionControl::Explode)
      .Op("CompletedExplode", &ExplosionControl::CompletedExplode);
}

// At creation the sphere is put away, so an idle explosion object damages nothing however its
// template was saved.
void ExplosionControl::OnCreate() {
  if (GameObject* aura = ImpactAura.Get(); aura && !grow_.IsActive()) aura->SetActive(false);
}

void ExplosionControl::OnDestroy() {
  grow_.Kill();
}

void ExplosionControl::OnUpdate() {
  if (Input::GetDevKeyDown("E")) Explode();
}

void ExplosionControl::Explode() {
  if (GameObject* aura = ImpactAura.Get()) {
    grow_.Kill();
    // Hidden first, so that parts the previous blast already touched are touched again.
    aura->SetActive(false);
    aura->transform().SetLocalScale(Vec3(0.0f));
    aura->SetActive(true);
    // The callback holds a bare pointer so that it fits in the callback's own storage (no heap
    // allocation per blast); OnDestroy kills the tween before that pointer could dangle.
    grow_ = Tween::Scale(aura->transform(), Vec3(1.0f), kGrowSeconds).OnComplete([this] { CompletedExplode(); });
  }
  if (ParticleSystem* particle = Particle.Get()) particle->Play();
  if (const AudioClip* clip = ExplosionSound.Get())
    combat_feedback::PlayCustomSound(clip, transform().position(), kSoundVolume, 1.0f);
}

void ExplosionControl::CompletedExplode() {
  if (GameObject* aura = ImpactAura.Get()) aura->SetActive(false);
}

}  // namespace horde
