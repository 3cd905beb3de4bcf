/*
 * Emits and moves particles in a fixed-size pool whose living entries fill the front. Play only
 * marks a system as emitting; Simulate, called once per step, then releases the burst, adds the
 * continuous stream, ages and moves what lives, and drops what has died. Spawn fills one pool
 * entry from the system's ranges and the transform at that moment. Enabling joins the render world
 * and may start play, and disabling leaves it and empties the pool.
 */
#include "platform/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"

namespace horde {

HORDE_DEFINE_COMPONENT(ParticleSystem)
void ParticleSystem::Describe(TypeBuilder<ParticleSystem>& b) {
  b.Field("duration", &ParticleSystem::duration, {.min = 0.01})
      .Field("looping", &ParticleSystem::looping)
      .Field("playOnAwake", &ParticleSystem::playOnAwake)
      .Field("burstCount", &ParticleSystem::burstCount, {.min = 0})
      .Field("rateOverTime", &ParticleSystem::rateOverTime, {.min = 0})
      .Field("maxParticles", &ParticleSystem::maxParticles, {.min = 1, .max = 10000})
      .Field("startLifetime", &ParticleSystem::startLifetime)
      .Field("startSpeed", &ParticleSystem::startSpeed)
      .Field("startSize", &ParticleSystem::startSize)
      .Field("endSizeFactor", &ParticleSystem::endSizeFactor, {.min = 0})
      .Field("startColor", &ParticleSystem::startColor)
      .Field("endColor", &ParticleSystem::endColor)
      .Field("gravityModifier", &ParticleSystem::gravityModifier)
      .Field("drag", &ParticleSystem::drag, {.min = 0})
      .Field("coneAngle", &ParticleSystem::coneAngle, {.min = 0, .max = 180})
      .Field("shapeRadius", &ParticleSystem::shapeRadius, {.min = 0})
      .Field("startOnRim", &ParticleSystem::startOnRim)
      .Field("material", &ParticleSystem::material)
      .Op("Play", static_cast<void (ParticleSystem::*)()>(&ParticleSystem::PlayOp))
      .Op("Stop", static_cast<void (ParticleSystem::*)()>(&ParticleSystem::StopOp))
      .Op("Clear", static_cast<void (ParticleSystem::*)()>(&ParticleSystem::ClearOp));
}

namespace {
// Each system draws from its own stream, so effects never shift the game's seeded sequence.
uint64_t gNextSeed = 0x9e3779b97f4a7c15ull;
// Steps the state by a fixed amount and scrambles the result, so even neighbouring states give
// unrelated numbers. It serves both to seed the systems and to draw their values.
uint64_t SplitMix(uint64_t& s) {
  uint64_t z = (s += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}
}  // namespace

float ParticleSystem::Draw(float a, float b) {
  // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53 for a value in
  // [0, 1). With u = 0.25, Draw(-1, 1) gives -0.5. Narrowing to float can round up to 1, so b
  // itself can come out.
  const double u = static_cast<double>(SplitMix(rng_) >> 11) * (1.0 / 9007199254740992.0);
  return a + (b - a) * static_cast<float>(u);
}

// Calls f on this system first, then on those found on the same object and below it. The walk
// passes this one again and skips it, so f runs once per system. It goes by index, so f must not
// add or remove components or children.
template <class F>
void ParticleSystem::ForSelfAndChildren(bool withChildren, F&& f) {
  f(*this);
  if (!withChildren) return;
  struct Walk {
    static void Down(const GameObject& g, F& fn, const ParticleSystem* self) {
      for (size_t i = 0; i < g.componentCount(); ++i)
        if (auto* p = dynamic_cast<ParticleSystem*>(g.component(i)); p && p != self) fn(*p);
      for (size_t i = 0; i < g.childCount(); ++i) Down(*g.child(i), fn, self);
    }
  };
  Walk::Down(gameObject(), f, this);
}

void ParticleSystem::Play(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& p) { p.PlaySelf(); });
}
void ParticleSystem::Stop(bool withChildren, bool clear) {
  ForSelfAndChildren(withChildren, [clear](ParticleSystem& p) { p.StopSelf(clear); });
}
// Drops the living particles only. Emission goes on, so a system that is still emitting fills up
// again.
void ParticleSystem::Clear(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& p) { p.alive_ = 0; });
}

void ParticleSystem::PlaySelf() {
  // The burst waits for the next simulation step, so an effect shown and then moved in the same
  // frame bursts where it ends up, and a pooled effect taken over mid-play restarts there.
  emitting_ = true;
  // Particles already alive are kept; only the cycle and the emission carry-over start afresh.
  burstPending_ = true;
  cycleTime_ = 0;
  emitDebt_ = 0;
}

void ParticleSystem::StopSelf(bool clear) {
  emitting_ = false;
  // Cancels a burst that hasn't happened yet, so Play followed by Stop before the next step emits
  // nothing.
  burstPending_ = false;
  if (clear) alive_ = 0;
}

void ParticleSystem::Emit(int n) {
  for (int i = 0; i < n; ++i) Spawn();
}

void ParticleSystem::Spawn() {
  // The clamp protects the pool size from values set in code, and it must agree with OnCreate and
  // ReserveParticles, or the pool would be resized at the first spawn.
  const size_t cap = static_cast<size_t>(std::clamp(maxParticles, 1, 10000));
  if (pool_.size() != cap) {  // only when the designer changed the size after creation
    pool_.resize(cap);
    alive_ = std::min(alive_, static_cast<int>(cap));
  }
  // A full pool drops the new particle and leaves the living ones alone.
  if (alive_ >= static_cast<int>(cap)) return;
  // The entry may still hold a dead particle's values, so every field of Particle is set below; a
  // new field needs its start value here too.
  Particle& p = pool_[static_cast<size_t>(alive_++)];
  const Transform& t = transform();
  // A direction inside the cone around forward, even over the cap's area.
  const float cosMax = std::cos(math::Clamp(coneAngle, 0.0f, 180.0f) * math::kDeg2Rad);
  const float cz = Draw(cosMax, 1.0f);
  // Guards the root against a slightly negative value from rounding, which would give NaN.
  const float sz = std::sqrt(std::max(0.0f, 1.0f - cz * cz));
  const float phi = Draw(0.0f, 2.0f * math::kPi);
  const Vec3 dir = t.rotation() * Vec3(sz * std::cos(phi), sz * std::sin(phi), cz);
  Vec3 offset(0);
  if (shapeRadius > 0 && startOnRim) {
    const float around = Draw(0.0f, 2.0f * math::kPi);
    // The ring lies in the local x/y plane, square to forward, and turns with the emitter.
    offset = t.rotation() * Vec3(std::cos(around) * shapeRadius, std::sin(around) * shapeRadius, 0.0f);
  } else if (shapeRadius > 0) {
    const Vec3 r(Draw(-1, 1), Draw(-1, 1), Draw(-1, 1));
    // A corner of the drawn cube is about 1.732 from its centre; times 0.577 that is just under 1,
    // so every start point stays within shapeRadius.
    offset = r * (shapeRadius * 0.577f);
  }
  p.position = t.position() + offset;
  p.velocity = dir * Draw(startSpeed.x, startSpeed.y);
  p.axis = math::SafeNormalize(Vec3(Draw(-1, 1), Draw(-1, 1), Draw(-1, 1)));
  // A unit axis has a dot product of 1 with itself, so a value below 0.5 means the draw gave no
  // usable direction.
  if (glm::dot(p.axis, p.axis) < 0.5f) p.axis = math::kUp;
  p.angle = Draw(0, 360);
  p.spin = Draw(-360, 360);
  p.age = 0;
  // The floor keeps ColorAt and SizeAt from dividing by zero.
  p.lifetime = std::max(0.01f, Draw(startLifetime.x, startLifetime.y));
  p.size = Draw(startSize.x, startSize.y);
}

void ParticleSystem::Simulate(float dt) {
  // While game time stands still nothing changes, and a pending burst goes on waiting.
  if (dt <= 0) return;
  if (emitting_) {
    if (burstPending_) {
      burstPending_ = false;
      Emit(burstCount);
    }
    cycleTime_ += dt;
    // Carries the fraction of a particle over to the next step, so slow rates work at any frame
    // rate. At 10 per second and dt 0.0625 the debt is 0.625 and emits none; the next step reaches
    // 1.25, emits one and keeps 0.25.
    emitDebt_ += rateOverTime * dt;
    const int n = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(n);
    Emit(n);
    if (cycleTime_ >= duration) {
      if (looping) {
        // Keeps the overshoot so that cycles don't drift: with duration 1, a time of 1.1 becomes
        // 0.1. A step that spans several cycles still gives one burst. The floor avoids fmod by
        // zero.
        cycleTime_ = std::fmod(cycleTime_, std::max(duration, 0.01f));
        Emit(burstCount);
      } else {
        emitting_ = false;
      }
    }
  }
  const float fall = 9.81f * gravityModifier * dt;
  // Clamped at zero so strong drag stops a particle instead of reversing it: drag 20 at dt 0.1
  // would otherwise give -1.
  const float keep = std::max(0.0f, 1.0f - drag * dt);
  for (int i = 0; i < alive_;) {
    Particle& p = pool_[static_cast<size_t>(i)];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // Moves the last living particle into the gap. The index isn't advanced, because the moved
      // one hasn't had its step yet. Pool order therefore changes as particles die.
      p = pool_[static_cast<size_t>(--alive_)];
      continue;
    }
    p.velocity.y -= fall;
    p.velocity *= keep;
    p.position += p.velocity * dt;
    p.angle += p.spin * dt;
    ++i;
  }
}

Color ParticleSystem::ColorAt(const Particle& p) const {
  return Color::Lerp(startColor, endColor, p.age / p.lifetime);
}
// For a particle of size 0.08 with endSizeFactor 0.3, halfway through life the factor is 0.65 and
// the size 0.052. Living particles have an age below their lifetime after Simulate, so the ratio
// stays under 1.
float ParticleSystem::SizeAt(const Particle& p) const {
  return p.size * math::Lerp(1.0f, endSizeFactor, p.age / p.lifetime);
}

void ParticleSystem::ReserveParticles() {
  // Only sets memory aside; the entries themselves appear when OnCreate or Spawn resizes the pool,
  // which then needs no allocation.
  pool_.reserve(static_cast<size_t>(std::clamp(maxParticles, 1, 10000)));
}

void ParticleSystem::OnCreate() {
  pool_.resize(static_cast<size_t>(std::clamp(maxParticles, 1, 10000)));
  // Each creation advances the shared seed, so two systems with equal settings still scatter
  // differently.
  rng_ = SplitMix(gNextSeed);
}

void ParticleSystem::OnEnable() {
  RenderWorld::Join(this);
  if (playOnAwake) PlaySelf();
}

void ParticleSystem::OnDisable() {
  RenderWorld::Leave(this);
  // Clears as well as stops, so an effect shown again doesn't begin with leftovers from its last
  // showing.
  StopSelf(true);
}

ParticleSystem::~ParticleSystem() {
  RenderWorld::Leave(this);
}

}  // namespace horde
