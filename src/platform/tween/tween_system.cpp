/*
 * Starts, advances and ends timed changes of a transform or a float. The Tween functions find a
 * scene's TweenSystem, whose Start methods get a pooled record from Begin and fill in its two
 * ends; Tweens then moves the running records on and passes those that reach their end to Finish.
 * Handles and active_ both name a record by index and generation, so a slot in use again does not
 * answer to its former user. Begin may grow records_ and move it, so a Record pointer holds only
 * until the next Begin.
 */
#include "platform/tween/tween_system.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"

namespace horde {

namespace {
bool gDefaultUnscaled = false;
}  // namespace

void Tween::SetDefaultUnscaled(bool unscaled) {
  static bool resetRegistered = false;
  if (!resetRegistered) {
    resetRegistered = true;
    Engine::AddStaticReset([] { gDefaultUnscaled = false; });
  }
  gDefaultUnscaled = unscaled;
}

bool Tween::DefaultUnscaled() {
  return gDefaultUnscaled;
}

TweenSystem::TweenSystem(Scene&) : alive_(std::make_shared<LifeToken>()) {
  records_.reserve(64);
  free_.reserve(64);
  active_.reserve(64);
}

TweenSystem::Record* TweenSystem::Find(uint32_t index, uint32_t generation) {
  if (index >= records_.size()) return nullptr;
  Record& r = records_[index];
  return r.active && r.generation == generation ? &r : nullptr;
}

// Reuses a released slot before growing the pool. The raised generation cuts off the slot's last
// user: a handle taken at generation 3 finds nothing once the slot runs at 4.
TweenHandle TweenSystem::Begin(Kind kind, GameObject* target, float duration, Record*& out) {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(records_.size());
    records_.emplace_back();
  }
  Record& r = records_[index];
  r.active = true;
  ++r.generation;
  r.kind = kind;
  r.target = Handle<GameObject>(target);
  r.hasTarget = target != nullptr;
  // A negative duration becomes 0, which Tweens treats as finished at its first step.
  r.duration = std::max(0.0f, duration);
  r.elapsed = 0.0f;
  r.unscaled = Tween::DefaultUnscaled();
  // Only StartJump sets these two, so a reused record must not keep an earlier jump's values.
  r.height = 0.0f;
  r.jumps = 1;
  active_.push_back({index, r.generation});
  out = &r;
  TweenHandle h;
  h.system_ = this;
  h.systemAlive_ = alive_;
  h.index_ = index;
  h.generation_ = r.generation;
  return h;
}

TweenHandle TweenSystem::StartMove(Transform& target, const Vec3& to, float duration, bool local) {
  Record* r = nullptr;
  TweenHandle h = Begin(local ? Kind::LocalMove : Kind::Move, &target.gameObject(), duration, r);
  // The start is read once, now; later changes to the transform by other code do not shift the
  // path.
  r->from = local ? target.localPosition() : target.position();
  r->to = to;
  return h;
}

TweenHandle TweenSystem::StartScale(Transform& target, const Vec3& to, float duration) {
  Record* r = nullptr;
  TweenHandle h = Begin(Kind::Scale, &target.gameObject(), duration, r);
  r->from = target.localScale();
  r->to = to;
  return h;
}

TweenHandle TweenSystem::StartJump(Transform& target, const Vec3& to, float height, int jumps, float duration) {
  Record* r = nullptr;
  TweenHandle h = Begin(Kind::Jump, &target.gameObject(), duration, r);
  r->from = target.position();
  r->to = to;
  r->height = height;
  r->jumps = std::max(1, jumps);
  return h;
}

TweenHandle TweenSystem::StartFloat(std::function<float()> getter, std::function<void(float)> setter, float to,
                                    float duration, GameObject* owner) {
  Record* r = nullptr;
  TweenHandle h = Begin(Kind::Float, owner, duration, r);
  r->fromValue = getter ? getter() : 0.0f;
  r->toValue = to;
  r->getter = std::move(getter);
  r->setter = std::move(setter);
  return h;
}

void TweenSystem::Apply(Record& r, float t) {
  if (r.kind == Kind::Float) {
    if (r.setter) r.setter(r.fromValue + (r.toValue - r.fromValue) * t);
    return;
  }
  GameObject* g = r.target.Get();
  if (!g) return;
  Transform& tr = g->transform();
  Vec3 v = glm::mix(r.from, r.to, t);
  switch (r.kind) {
    case Kind::Move:
      tr.SetPosition(v);
      break;
    case Kind::LocalMove:
      tr.SetLocalPosition(v);
      break;
    case Kind::Scale:
      tr.SetLocalScale(v);
      break;
    case Kind::Jump: {
      // Each hop is a parabola over the straight line; at t = 1 the phase is whole, so it lands.
      const float phase = t * static_cast<float>(r.jumps);
      // With 2 jumps, t = 0.25 gives phase 0.5, f = 0.5 and 4 * 0.25 = 1, so the lift is the full
      // height; t = 0.5 gives phase 1, f = 0 and a touch on the line.
      const float f = t >= 1.0f ? 0.0f : phase - std::floor(phase);
      v.y += r.height * 4.0f * f * (1.0f - f);
      tr.SetPosition(v);
      break;
    }
    case Kind::Float:
      break;
  }
}

// Clearing the functions lets go of what they captured. The entry in active_ stays behind, but
// Find no longer matches it, and Tweens sweeps it out later.
void TweenSystem::Release(Record& r, uint32_t index) {
  r.active = false;
  r.target.Reset();
  r.getter = nullptr;
  r.setter = nullptr;
  r.onComplete = nullptr;
  free_.push_back(index);
}

// Ends one running tween; index must name an active record, which callers check with Find or
// IsActive. Without complete, or with the target gone, the value stays where it is and the
// callback is dropped.
void TweenSystem::Finish(uint32_t index, bool complete) {
  Record& r = records_[index];
  GameObject* g = r.target.Get();
  const bool targetGone = r.hasTarget && (!g || g->IsPendingDestroy());
  if (!complete || targetGone) {
    Release(r, index);
    return;
  }
  Apply(r, 1.0f);
  // The callback may start tweens (growing the pool), so nothing of r is used after it.
  std::function<void()> callback = std::move(r.onComplete);
  // Released before the callback runs, so inside it the tween's handle already reads as inactive
  // and a new tween can take the slot.
  Release(records_[index], index);
  if (callback) callback();
}

void TweenSystem::Tweens(Scene&, float dt, float unscaledDt) {
  // Counted before the loop: a tween started by a callback gets its first step in the next call,
  // not with this dt.
  const size_t n = active_.size();
  for (size_t i = 0; i < n; ++i) {
    // A copy, because a callback that starts a tween can move active_'s storage.
    const Entry e = active_[i];
    Record* r = Find(e.index, e.generation);
    if (!r) continue;
    GameObject* g = r->target.Get();
    if (r->hasTarget && (!g || g->IsPendingDestroy())) {
      Release(*r, e.index);  // its target is gone: end without touching it
      continue;
    }
    r->elapsed += r->unscaled ? unscaledDt : dt;
    // Elapsed 0.6 of 0.5 is cut to 1; a duration of 0 gives 1 without dividing.
    const float t = r->duration > 0.0f ? std::min(1.0f, r->elapsed / r->duration) : 1.0f;
    if (t >= 1.0f) {
      Finish(e.index, true);
    } else {
      Apply(*r, t);
    }
  }
  // Drop finished entries; tweens started by callbacks were appended and stay.
  active_.erase(std::remove_if(active_.begin(), active_.end(),
                               [&](const Entry& e) { return Find(e.index, e.generation) == nullptr; }),
                active_.end());
}

int TweenSystem::KillAll(GameObject& target, bool complete) {
  int killed = 0;
  for (size_t i = 0; i < active_.size(); ++i) {
    const Entry e = active_[i];
    Record* r = Find(e.index, e.generation);
    // A float tween matches by its owner; one without an owner is never matched here.
    if (!r || r->target.Get() != &target) continue;
    Finish(e.index, complete);
    ++killed;
  }
  return killed;
}

size_t TweenSystem::activeCount() const {
  size_t n = 0;
  for (const Entry& e : active_)
    if (e.index < records_.size() && records_[e.index].active && records_[e.index].generation == e.generation) ++n;
  return n;
}

// ---- handle ----

bool TweenHandle::IsActive() const {
  // The token is read before system_ is followed, as a handle may outlive its system.
  return system_ && systemAlive_ && systemAlive_->alive && system_->Find(index_, generation_) != nullptr;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> callback) {
  // Replaces an earlier callback; on a tween that has ended the new one is dropped without being
  // called.
  if (IsActive()) system_->records_[index_].onComplete = std::move(callback);
  return *this;
}

TweenHandle& TweenHandle::SetUnscaled(bool unscaled) {
  if (IsActive()) system_->records_[index_].unscaled = unscaled;
  return *this;
}

void TweenHandle::Kill(bool complete) {
  if (IsActive()) system_->Finish(index_, complete);
}

// ---- entry points ----

namespace {
TweenSystem* SystemOf(GameObject* g) {
  Scene* s = g ? g->scene() : nullptr;
  // A float without an owner, or an object outside a scene, runs in the current engine's scene.
  if (!s) {
    Engine* e = Engine::Current();
    s = e && e->hasScene() ? &e->scene() : nullptr;
  }
  if (!s) {
    Log::Warn("Tween: no scene to run in");
    return nullptr;
  }
  return &s->System<TweenSystem>();
}
}  // namespace

TweenHandle Tween::Move(Transform& target, const Vec3& worldPosition, float duration) {
  TweenSystem* s = SystemOf(&target.gameObject());
  return s ? s->StartMove(target, worldPosition, duration, false) : TweenHandle{};
}

TweenHandle Tween::LocalMove(Transform& target, const Vec3& localPosition, float duration) {
  TweenSystem* s = SystemOf(&target.gameObject());
  return s ? s->StartMove(target, localPosition, duration, true) : TweenHandle{};
}

TweenHandle Tween::Scale(Transform& target, const Vec3& localScale, float duration) {
  TweenSystem* s = SystemOf(&target.gameObject());
  return s ? s->StartScale(target, localScale, duration) : TweenHandle{};
}

TweenHandle Tween::Jump(Transform& target, const Vec3& worldPosition, float height, int jumps, float duration) {
  TweenSystem* s = SystemOf(&target.gameObject());
  return s ? s->StartJump(target, worldPosition, height, jumps, duration) : TweenHandle{};
}

TweenHandle Tween::Float(std::function<float()> getter, std::function<void(float)> setter, float to, float duration,
                         GameObject* owner) {
  TweenSystem* s = SystemOf(owner);
  return s ? s->StartFloat(std::move(getter), std::move(setter), to, duration, owner) : TweenHandle{};
}

int Tween::Kill(GameObject& target, bool complete) {
  TweenSystem* s = target.scene() ? target.scene()->FindSystem<TweenSystem>() : nullptr;
  return s ? s->KillAll(target, complete) : 0;
}

}  // namespace horde
