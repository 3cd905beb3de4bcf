#pragma once
// Bursts and continuous streams of small flat-shaded cubes: blood, sparks, dust, smoke puffs. Every
// particle lives in a pool made when the component is created (maxParticles); emitting, moving and
// dying allocate nothing. Particles live in world space once emitted and advance in game time.
// Ranges are (min, max) drawn uniformly.
#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/render/material.h"
#include "platform/render/render_world.h"

namespace horde {

struct Particle {
  Vec3 position;
  Vec3 velocity;
  Vec3 axis;  // spin axis
  float angle = 0, spin = 0;
  float age = 0, lifetime = 1;
  float size = 0.1f;
};

class ParticleSystem : public Component {
  HORDE_COMPONENT(ParticleSystem, Component)
 public:
  float duration = 1.0f;  // how long one cycle emits
  bool looping = false;
  bool playOnAwake = true;    // plays whenever the object is shown
  int burstCount = 20;        // emitted at the start of each cycle
  float rateOverTime = 0.0f;  // continuous emission, particles per second
  int maxParticles = 64;
  Vec2 startLifetime{0.4f, 0.8f};
  Vec2 startSpeed{1.5f, 3.5f};
  Vec2 startSize{0.04f, 0.09f};
  float endSizeFactor = 0.3f;  // size at the end of life relative to the start
  Color startColor{0.45f, 0.03f, 0.03f, 1};
  Color endColor{0.25f, 0.02f, 0.02f, 1};  // colour over life runs from start to end
  float gravityModifier = 1.0f;            // times 9.81 units/s^2 downward
  float drag = 0.5f;                       // fraction of speed lost per second
  float coneAngle = 30.0f;                 // half-angle around forward; 180 sprays everywhere
  float shapeRadius = 0.0f;                // particles start inside this sphere
  bool startOnRim = false;                 // ... or on its rim across forward: a ring around the emitter
  AssetRef<Material> material;             // unlit/emission for sparks; colour comes from the particle

  // Play and Stop act on the ParticleSystems below this object too.
  void Play(bool withChildren = true);
  // Stops emitting; living particles finish unless `clear`.
  void Stop(bool withChildren = true, bool clear = false);
  void Clear(bool withChildren = true);
  // Emits n particles now (beyond the bursts).
  void Emit(int n);
  bool isPlaying() const { return emitting_ || alive_ > 0; }
  bool isEmitting() const { return emitting_; }
  int particleCount() const { return alive_; }
  const Particle* particles() const { return pool_.data(); }
  // Colour of a particle at its age.
  Color ColorAt(const Particle& p) const;
  float SizeAt(const Particle& p) const;

  // Advances emission and motion by dt seconds of game time (the render world calls it).
  void Simulate(float dt);

  void OnCreate() override;
  // Sizes the particle store ahead of the first showing (pooled effects are made hidden and first
  // shown mid-fight); the showing then finds it ready.
  void ReserveParticles();
  void OnEnable() override;
  void OnDisable() override;
  ~ParticleSystem() override;
  RenderSlot renderSlot;

 private:
  void PlayOp() { Play(); }
  void StopOp() { Stop(); }
  void ClearOp() { Clear(); }
  void PlaySelf();
  void StopSelf(bool clear);
  void Spawn();
  float Draw(float a, float b);
  template <class F>
  void ForSelfAndChildren(bool withChildren, F&& f);

  std::vector<Particle> pool_;  // live particles are [0, alive_)
  int alive_ = 0;
  bool emitting_ = false;
  bool burstPending_ = false;
  float cycleTime_ = 0;
  float emitDebt_ = 0;
  uint64_t rng_ = 0;
};

}  // namespace horde
