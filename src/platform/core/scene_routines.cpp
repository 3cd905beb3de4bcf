// Scene: routines (started, resumed once a frame, stopped) and delayed calls by operation name.
#include <algorithm>
#include <unordered_map>

#include "platform/core/assert.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"

namespace horde {

namespace {
// The component whose routine is running right now (a child routine started from inside its
// parent's step belongs to the same owner).
Component* gRoutineOwner = nullptr;

// True when the object or one of its ancestors is queued for destruction.
bool QueuedForDestroy(const GameObject* g) {
  for (; g; g = g->parent())
    if (g->IsPendingDestroy()) return true;
  return false;
}
}  // namespace

Component* Scene::CurrentRoutineOwner() {
  return gRoutineOwner;
}

// ---- routines ----

Routine::promise_type::Awaiter Routine::promise_type::await_transform(WaitSeconds w) {
  wait = WaitKind::GameTime;
  resumeAt = Time::time() + static_cast<double>(w.seconds);
  return {};
}
Routine::promise_type::Awaiter Routine::promise_type::await_transform(WaitRealSeconds w) {
  wait = WaitKind::RealTime;
  resumeAt = Time::unscaledTime() + static_cast<double>(w.seconds);
  return {};
}
Routine::promise_type::Awaiter Routine::promise_type::await_transform(WaitUntil w) {
  wait = WaitKind::Condition;
  condition = std::move(w.condition);
  return {};
}
Routine::promise_type::Awaiter Routine::promise_type::await_transform(NextFrame) {
  wait = WaitKind::Frame;
  return {};
}
Routine::promise_type::Awaiter Routine::promise_type::await_transform(Routine child) {
  wait = WaitKind::Child;
  Component* owner = Scene::CurrentRoutineOwner();
  HORDE_ASSERT(owner, "a routine is awaited only from inside a routine its scene runs");
  if (!owner || !child.Valid()) {
    childFinished = std::make_shared<bool>(true);
    return {};
  }
  Routine::Handle h = child.Release();
  childFinished = h.promise().finished;
  owner->scene().StartRoutine(*owner, Routine(h));
  gRoutineOwner = owner;  // the child's first step may have changed it
  return {};
}

RoutineId Scene::StartRoutine(Component& owner, Routine routine) {
  HORDE_ASSERT(owner.gameObject().scene() == this, "a routine runs in its owner's own scene");
  HORDE_ASSERT(!tearingDown_, "no routine starts in a scene being torn down");
  Routine::Handle h = routine.Release();
  if (!h) return {};
  const long long id = nextRoutineId_++;
  h.promise().frameStarted = Time::frameCount();
  routines_.push_back({&owner, owner.Token(), h, id});
  Component* prev = gRoutineOwner;
  gRoutineOwner = &owner;
  h.promise().running = true;
  h.resume();
  h.promise().running = false;
  gRoutineOwner = prev;
  if (h.done() || h.promise().stopRequested) {
    for (auto& e : routines_)
      if (e.id == id) {
        e.handle = {};
        break;
      }
    h.destroy();
    return {};
  }
  return RoutineId{id};
}

// A routine that is running right now (it stopped itself, or hid its own object) is only marked:
// the code that resumed it destroys it once its step has returned.
void Scene::StopEntry(RoutineEntry& e) {
  if (e.handle.promise().running) {
    e.handle.promise().stopRequested = true;
    return;
  }
  e.handle.destroy();
  e.handle = {};
}

void Scene::StopRoutine(Component& owner, RoutineId id) {
  for (auto& e : routines_)
    if (e.id == id.value && e.owner == &owner && e.handle) StopEntry(e);
}

void Scene::StopRoutines(Component& owner) {
  for (auto& e : routines_)
    if (e.owner == &owner && e.handle) StopEntry(e);
}

void Scene::ResumeRoutine(size_t index) {
  Routine::Handle h = routines_[index].handle;
  auto& p = h.promise();
  const long long frame = Time::frameCount();
  HORDE_ASSERT(!p.running, "a routine is never resumed from inside its own step");
  if (p.frameStarted == frame) return;  // one step per frame at most
  bool ready = false;
  switch (p.wait) {
    case Routine::WaitKind::None:
    case Routine::WaitKind::Frame:
      ready = true;
      break;
    case Routine::WaitKind::GameTime:
      ready = Time::time() + 1e-6 >= p.resumeAt;
      break;
    case Routine::WaitKind::RealTime:
      ready = Time::unscaledTime() + 1e-6 >= p.resumeAt;
      break;
    case Routine::WaitKind::Condition:
      ready = !p.condition || p.condition();
      break;
    case Routine::WaitKind::Child:
      ready = !p.childFinished || *p.childFinished;
      break;
  }
  if (!ready) return;
  p.frameStarted = frame;
  p.wait = Routine::WaitKind::None;
  Component* prev = gRoutineOwner;
  gRoutineOwner = routines_[index].owner;
  p.running = true;
  h.resume();
  gRoutineOwner = prev;
  // The entry may have been stopped by its own step; re-read it by index (the list may have grown).
  if (routines_[index].handle) routines_[index].handle.promise().running = false;
  if (routines_[index].handle && (routines_[index].handle.done() || routines_[index].handle.promise().stopRequested)) {
    routines_[index].handle.destroy();
    routines_[index].handle = {};
  }
}

void Scene::RunRoutines() {
  const size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    if (!routines_[i].handle || !routines_[i].ownerToken->alive) continue;
    ResumeRoutine(i);
  }
  // Compact finished entries (no allocation: erase in place).
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const RoutineEntry& e) { return !e.handle; }),
                  routines_.end());
}

// ---- delayed calls ----

void Scene::AddDelayedCall(Component& owner, std::string_view op, float delay, float rate) {
  const OperationFn* fn = nullptr;
  std::string_view name;
  for (const TypeInfo* t = &owner.GetType(); t && !fn; t = t->base)
    if (auto it = t->operations.find(op); it != t->operations.end()) {
      fn = &it->second;
      name = it->first;
    }
  if (!fn) {
    Log::Error("Invoke: " + owner.GetType().name + " has no operation named '" + std::string(op) + "'");
    return;
  }
  DelayedCall d;
  d.target = Handle<Component>(&owner);
  d.op = fn;
  d.name = name;
  d.due = Time::time() + static_cast<double>(std::max(0.0f, delay));
  d.rate = rate;
  d.seq = nextDelayedSeq_++;
  delayed_.push_back(std::move(d));
}

void Scene::CancelDelayedCalls(Component& owner, std::string_view op) {
  for (auto& d : delayed_)
    if (d.target.Get() == &owner && (op.empty() || d.name == op)) d.op = nullptr;
}

bool Scene::HasDelayedCall(const Component& owner, std::string_view op) const {
  for (const auto& d : delayed_)
    if (d.op && d.target.Get() == &owner && (op.empty() || d.name == op)) return true;
  return false;
}

void Scene::RunDelayedCalls() {
  if (delayed_.empty()) return;
  const double now = Time::time() + 1e-6;
  dueScratch_.clear();
  for (auto& d : delayed_)
    if (d.op && d.due <= now) dueScratch_.push_back(std::move(d)), d.op = nullptr;
  delayed_.erase(std::remove_if(delayed_.begin(), delayed_.end(),
                                [](const DelayedCall& d) { return d.op == nullptr || !d.target; }),
                 delayed_.end());
  std::sort(dueScratch_.begin(), dueScratch_.end(),
            [](const DelayedCall& a, const DelayedCall& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
  for (auto& d : dueScratch_) {
    Component* c = d.target.Get();
    // A delayed call dies with its component, also when the component goes because its object (or
    // an ancestor) is queued for destruction: it never runs on something already on its way out.
    if (!c || c->pendingDestroy_ || QueuedForDestroy(c->owner_)) continue;
    if (d.rate > 0) {
      DelayedCall again = d;
      again.due += d.rate;
      again.seq = nextDelayedSeq_++;
      delayed_.push_back(std::move(again));
    }
    (*d.op)(c, EventArg{});
  }
  dueScratch_.clear();
}

}  // namespace horde
