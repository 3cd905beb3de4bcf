#include "platform/core/scene.h"

#include <algorithm>
#include <unordered_map>

#include "platform/core/assert.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace horde {

namespace {
Component* gRoutineOwner = nullptr;

bool QueuedForDestroy(const GameObject* g) {
  for (; g; g = g->parent())
    if (g->IsPendingDestroy()) return true;
  return false;
}
}  // namespace

Scene::Scene(Engine* engine, std::string name, int buildIndex)
    : engine_(engine), name_(std::move(name)), buildIndex_(buildIndex) {
  updates_.reserve(256);
  pendingStarts_.reserve(256);
  routines_.reserve(64);
  delayed_.reserve(64);
  dueScratch_.reserve(64);
}

Scene::~Scene() {
  TearDown();
  // Systems go after the objects whose components may still talk to them in OnDestroy.
  systems_.clear();
  systemOrder_.clear();
}

Component* Scene::CurrentRoutineOwner() { return gRoutineOwner; }

// ---- objects ----

GameObject* Scene::CreateObject(std::string objectName, GameObject* parent) {
  HORDE_ASSERT(!tearingDown_, "no object is created in a scene being torn down (an OnDestroy hook made one)");
  auto obj = std::make_unique<GameObject>(std::move(objectName));
  GameObject* raw = obj.get();
  raw->scene_ = this;
  if (parent) {
    raw->parent_ = parent;
    parent->children_.push_back(std::move(obj));
  } else {
    roots_.push_back(std::move(obj));
  }
  return raw;
}

void Scene::AttachRoot(std::unique_ptr<GameObject> object) {
  HORDE_ASSERT(!tearingDown_, "no object joins a scene being torn down");
  object->parent_ = nullptr;
  roots_.push_back(std::move(object));
}

std::unique_ptr<GameObject> Scene::DetachRoot(GameObject* object) {
  // From the back: taking every root off, last first, is then linear (the loader hands a whole
  // staged scene over that way).
  for (auto it = roots_.end(); it != roots_.begin();) {
    --it;
    if (it->get() == object) {
      std::unique_ptr<GameObject> owned = std::move(*it);
      roots_.erase(it);
      return owned;
    }
  }
  return nullptr;
}

GameObject* Scene::Find(std::string_view path) const {
  const size_t slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (const auto& r : roots_)
    if (r->name == head) {
      if (slash == std::string_view::npos) return r.get();
      if (GameObject* g = r->Find(path.substr(slash + 1))) return g;
    }
  return nullptr;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
  GameObject* found = nullptr;
  for (const auto& r : roots_) {
    r->VisitPreOrder(
        [&](const GameObject& g) {
          if (found) return false;
          if (g.tag == tag) found = const_cast<GameObject*>(&g);
          return !found;
        },
        false);
    if (found) break;
  }
  return found;
}

void Scene::FindAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
  for (const auto& r : roots_)
    r->VisitPreOrder(
        [&](const GameObject& g) {
          if (g.tag == tag) out.push_back(const_cast<GameObject*>(&g));
          return true;
        },
        false);
}

void Scene::KeepAcrossLoads(GameObject* root) {
  if (!root) return;
  if (root->parent_) {
    Log::Error("KeepAcrossLoads: '" + root->Path() + "' is not a root object; it is not kept");
    return;
  }
  root->keepAcrossLoads_ = true;
}

// ---- instantiate ----

namespace {

using RefMap = std::unordered_map<const void*, void*>;

void RemapFields(const TypeInfo& type, void* object, const RefMap& map);

void RemapField(const FieldInfo& f, void* fieldPtr, const RefMap& map) {
  switch (f.kind) {
    case FieldKind::ObjectRef: {
      auto* h = static_cast<Handle<GameObject>*>(fieldPtr);
      if (GameObject* g = h->Get()) {
        auto it = map.find(g);
        if (it != map.end()) *h = Handle<GameObject>(static_cast<GameObject*>(it->second));
      }
      break;
    }
    case FieldKind::ComponentRef: {
      if (Component* c = f.getComponent(fieldPtr)) {
        auto it = map.find(c);
        if (it != map.end()) f.setComponent(fieldPtr, static_cast<Component*>(it->second));
      }
      break;
    }
    case FieldKind::Struct: RemapFields(*f.targetType, fieldPtr, map); break;
    case FieldKind::List: {
      const size_t n = f.list.size(fieldPtr);
      for (size_t i = 0; i < n; ++i) RemapField(*f.element, f.list.at(fieldPtr, i), map);
      break;
    }
    default: break;
  }
}

void RemapFields(const TypeInfo& type, void* object, const RefMap& map) {
  type.ForEachField([&](const FieldInfo& f) { RemapField(f, f.PtrIn(object), map); });
}

}  // namespace

GameObject* Scene::Instantiate(const GameObject& original, GameObject* parent) {
  RefMap map;
  std::vector<std::pair<const Component*, Component*>> comps;

  // Structure and components first (no hooks yet), then references, then attach and wake.
  struct Cloner {
    Scene* scene;
    RefMap& map;
    std::vector<std::pair<const Component*, Component*>>& comps;
    std::unique_ptr<GameObject> Clone(const GameObject& src) {
      auto dst = std::make_unique<GameObject>(src.name);
      dst->tag = src.tag;
      dst->layer_ = src.layer_;
      dst->activeSelf_ = src.activeSelf_;
      dst->scene_ = scene;
      dst->transform_.SetLocalPosition(src.transform_.localPosition());
      dst->transform_.SetLocalRotation(src.transform_.localRotation());
      dst->transform_.SetLocalScale(src.transform_.localScale());
      map[&src] = dst.get();
      for (const auto& c : src.components_) {
        const TypeInfo& t = c->GetType();
        if (!t.create) continue;
        auto* copy = static_cast<Component*>(t.create());
        copy->owner_ = dst.get();
        copy->enabled_ = c->enabled_;
        t.CopyFields(copy, c.get());
        map[c.get()] = copy;
        comps.emplace_back(c.get(), copy);
        dst->components_.emplace_back(copy);
      }
      for (const auto& ch : src.children_) {
        auto child = Clone(*ch);
        child->parent_ = dst.get();
        dst->children_.push_back(std::move(child));
      }
      return dst;
    }
  } cloner{this, map, comps};

  std::unique_ptr<GameObject> clone = cloner.Clone(original);
  for (auto& [src, dst] : comps) RemapFields(dst->GetType(), dst, map);

  GameObject* raw = clone.get();
  if (parent) {
    raw->parent_ = parent;
    parent->children_.push_back(std::move(clone));
  } else {
    roots_.push_back(std::move(clone));
  }
  if (live_ && raw->activeInHierarchy()) OnObjectActivated(*raw);
  return raw;
}

GameObject* Scene::Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                               GameObject* parent) {
  // Place before waking so creation hooks see the final pose.
  const bool wasActive = original.activeSelf();
  const_cast<GameObject&>(original).activeSelf_ = false;
  GameObject* g = Instantiate(original, parent);
  const_cast<GameObject&>(original).activeSelf_ = wasActive;
  g->transform().SetPosition(position);
  g->transform().SetRotation(rotation);
  if (wasActive) g->SetActive(true);
  return g;
}

// ---- lifecycle ----

void Scene::GoLive() {
  live_ = true;
  std::vector<GameObject*> snapshot;
  for (auto& r : roots_) snapshot.push_back(r.get());
  for (GameObject* r : snapshot)
    if (r->activeSelf_) OnObjectActivated(*r);
}

// Show/hide walks run over snapshots (hooks may show, hide or re-parent objects safely) kept in
// buffers that are reused, one per nesting depth, so showing a pooled effect allocates nothing.
Scene::ScratchLease::ScratchLease(Scene& scene) : scene_(scene), depth_(scene.scratchDepth_++) {
  if (scene_.scratch_.size() <= depth_) scene_.scratch_.emplace_back();
  objects().clear();
}

Scene::ScratchLease::~ScratchLease() { --scene_.scratchDepth_; }

std::vector<Component*>& Scene::ScratchLease::TakeComponents(GameObject& g) {
  std::vector<Component*>& comps = scene_.scratch_[depth_].components;
  comps.clear();
  for (auto& c : g.components_) comps.push_back(c.get());
  return comps;
}

void Scene::OnObjectActivated(GameObject& object) {
  ScratchLease lease(*this);
  object.VisitPreOrder(
      [&](const GameObject& g) {
        lease.objects().push_back(const_cast<GameObject*>(&g));
        return true;
      },
      false);
  // Indexes, not iterators: a nested walk may grow the buffers of deeper levels only.
  for (size_t i = 0; i < lease.objects().size(); ++i) {
    GameObject* g = lease.objects()[i];
    std::vector<Component*>& comps = lease.TakeComponents(*g);
    for (size_t k = 0; k < comps.size(); ++k) {
      if (!g->activeInHierarchy()) break;
      WakeComponent(*comps[k]);
    }
  }
}

void Scene::OnObjectDeactivated(GameObject& object) {
  ScratchLease lease(*this);
  object.VisitPreOrder(
      [&](const GameObject& g) {
        lease.objects().push_back(const_cast<GameObject*>(&g));
        return true;
      },
      true);
  for (size_t i = 0; i < lease.objects().size(); ++i) {
    GameObject* g = lease.objects()[i];
    std::vector<Component*>& comps = lease.TakeComponents(*g);
    for (size_t k = 0; k < comps.size(); ++k) {
      Component* c = comps[k];
      if (c->enabledState_) {
        c->enabledState_ = false;
        if (c->updateIndex_ >= 0) {
          updates_[static_cast<size_t>(c->updateIndex_)] = nullptr;
          c->updateIndex_ = -1;
          updatesDirty_ = true;
        }
        c->OnDisable();
      }
      StopRoutines(*c);
    }
  }
}

void Scene::OnComponentAdded(Component& c) {
  if (live_ && c.owner_->activeInHierarchy()) WakeComponent(c);
}

void Scene::OnComponentEnabledChanged(Component& c) {
  if (!live_ || !c.owner_->activeInHierarchy()) return;
  if (c.enabled_) WakeComponent(c);
  else SleepComponent(c);
}

void Scene::WakeComponent(Component& c) {
  if (c.pendingDestroy_) return;
  if (!c.created_) {
    c.created_ = true;
    c.OnCreate();
    if (!c.owner_->activeInHierarchy()) return;
  }
  if (c.enabled_ && !c.enabledState_) {
    c.enabledState_ = true;
    c.OnEnable();
    if (!c.enabledState_) return;
    if (!c.started_) {
      if (!c.startQueued_) {
        c.startQueued_ = true;
        pendingStarts_.push_back(&c);
      }
    } else if (c.updateIndex_ < 0) {
      c.updateIndex_ = static_cast<int>(updates_.size());
      updates_.push_back(&c);
    }
  }
}

void Scene::SleepComponent(Component& c) {
  if (!c.enabledState_) return;
  c.enabledState_ = false;
  if (c.updateIndex_ >= 0) {
    updates_[static_cast<size_t>(c.updateIndex_)] = nullptr;
    c.updateIndex_ = -1;
    updatesDirty_ = true;
  }
  c.OnDisable();
}

void Scene::RunPendingStarts() {
  if (pendingStarts_.empty()) return;
  pendingStartsScratch_.clear();
  for (Component* c : pendingStarts_) pendingStartsScratch_.emplace_back(c);
  pendingStarts_.clear();
  for (auto& h : pendingStartsScratch_) {
    Component* c = h.Get();
    if (!c) continue;
    c->startQueued_ = false;
    if (c->started_ || !c->enabledState_ || c->pendingDestroy_) continue;
    c->started_ = true;
    c->OnStart();
    if (c->enabledState_ && c->updateIndex_ < 0) {
      c->updateIndex_ = static_cast<int>(updates_.size());
      updates_.push_back(c);
    }
  }
  pendingStartsScratch_.clear();
}

void Scene::RunUpdates() {
  const size_t n = updates_.size();
  for (size_t i = 0; i < n; ++i)
    if (Component* c = updates_[i]) c->OnUpdate();
}

void Scene::RunLateUpdates() {
  const size_t n = updates_.size();
  for (size_t i = 0; i < n; ++i)
    if (Component* c = updates_[i]) c->OnLateUpdate();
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
    case Routine::WaitKind::Frame: ready = true; break;
    case Routine::WaitKind::GameTime: ready = Time::time() + 1e-6 >= p.resumeAt; break;
    case Routine::WaitKind::RealTime: ready = Time::unscaledTime() + 1e-6 >= p.resumeAt; break;
    case Routine::WaitKind::Condition: ready = !p.condition || p.condition(); break;
    case Routine::WaitKind::Child: ready = !p.childFinished || *p.childFinished; break;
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
  const OperationFn* fn = owner.GetType().FindOperation(op);
  if (!fn) {
    Log::Error("Invoke: " + owner.GetType().name + " has no operation named '" + std::string(op) + "'");
    return;
  }
  DelayedCall d;
  d.target = Handle<Component>(&owner);
  d.op = fn;
  d.name = std::string(op);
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
  std::sort(dueScratch_.begin(), dueScratch_.end(), [](const DelayedCall& a, const DelayedCall& b) {
    return a.due != b.due ? a.due < b.due : a.seq < b.seq;
  });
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

// ---- destroy ----

void Scene::Destroy(GameObject* object) {
  if (!object || object->pendingDestroy_) return;
  object->pendingDestroy_ = true;
  destroyObjects_.emplace_back(object);
}

void Scene::Destroy(Component* component) {
  if (!component || component->pendingDestroy_) return;
  component->pendingDestroy_ = true;
  destroyComponents_.emplace_back(component);
}

void Scene::DestroyComponentNow(Component* c) {
  GameObject* owner = c->owner_;
  if (live_ && owner->activeInHierarchy()) SleepComponent(*c);
  else if (c->enabledState_) SleepComponent(*c);
  StopRoutines(*c);
  CancelDelayedCalls(*c, {});
  for (auto& p : pendingStarts_)
    if (p == c) p = nullptr;
  pendingStarts_.erase(std::remove(pendingStarts_.begin(), pendingStarts_.end(), nullptr), pendingStarts_.end());
  if (c->created_) c->OnDestroy();
  owner->RemoveComponent(c);
}

void Scene::DestroyNow(GameObject* object) {
  if (live_ && object->activeInHierarchy()) OnObjectDeactivated(*object);
  std::vector<GameObject*> order;
  object->VisitPreOrder(
      [&](const GameObject& g) {
        order.push_back(const_cast<GameObject*>(&g));
        return true;
      },
      true);
  for (GameObject* g : order) {
    g->pendingDestroy_ = true;
    for (auto& c : g->components_) {
      StopRoutines(*c);
      for (auto& p : pendingStarts_)
        if (p == c.get()) p = nullptr;
      if (c->updateIndex_ >= 0) {
        updates_[static_cast<size_t>(c->updateIndex_)] = nullptr;
        c->updateIndex_ = -1;
        updatesDirty_ = true;
      }
    }
  }
  pendingStarts_.erase(std::remove(pendingStarts_.begin(), pendingStarts_.end(), nullptr), pendingStarts_.end());
  for (GameObject* g : order)
    for (auto& c : g->components_)
      if (c->created_) c->OnDestroy();
  std::unique_ptr<GameObject> owned =
      object->parent_ ? object->parent_->DetachChild(object) : DetachRoot(object);
  owned.reset();
}

void Scene::FlushDestroys() {
  for (size_t i = 0; i < destroyComponents_.size(); ++i)
    if (Component* c = destroyComponents_[i].Get()) DestroyComponentNow(c);
  destroyComponents_.clear();
  for (size_t i = 0; i < destroyObjects_.size(); ++i)
    if (GameObject* g = destroyObjects_[i].Get()) DestroyNow(g);
  destroyObjects_.clear();
  if (updatesDirty_) {
    size_t w = 0;
    for (size_t r = 0; r < updates_.size(); ++r)
      if (Component* c = updates_[r]) {
        c->updateIndex_ = static_cast<int>(w);
        updates_[w++] = c;
      }
    updates_.resize(w);
    updatesDirty_ = false;
  }
}

void Scene::TearDown() {
  if (tearingDown_) return;
  tearingDown_ = true;
  while (!roots_.empty()) DestroyNow(roots_.back().get());
  for (auto& e : routines_)
    if (e.handle) e.handle.destroy();
  routines_.clear();
  delayed_.clear();
  updates_.clear();
  pendingStarts_.clear();
  destroyObjects_.clear();
  destroyComponents_.clear();
  live_ = false;
}

std::vector<std::unique_ptr<GameObject>> Scene::TakeKeptRoots() {
  std::vector<std::unique_ptr<GameObject>> kept;
  for (size_t i = 0; i < roots_.size();) {
    if (roots_[i]->keepAcrossLoads_ && !roots_[i]->pendingDestroy_) {
      GameObject* g = roots_[i].get();
      // Leave this scene's lists; the next scene registers them again.
      g->VisitPreOrder(
          [&](const GameObject& o) {
            for (auto& c : o.components_) {
              StopRoutines(*c);
              if (c->updateIndex_ >= 0) {
                updates_[static_cast<size_t>(c->updateIndex_)] = nullptr;
                c->updateIndex_ = -1;
                updatesDirty_ = true;
              }
              for (auto& p : pendingStarts_)
                if (p == c.get()) p = nullptr;
              c->startQueued_ = false;
            }
            return true;
          },
          true);
      kept.push_back(std::move(roots_[i]));
      roots_.erase(roots_.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
  pendingStarts_.erase(std::remove(pendingStarts_.begin(), pendingStarts_.end(), nullptr), pendingStarts_.end());
  // Delayed calls of kept components move with them.
  for (auto& d : delayed_) {
    Component* c = d.target.Get();
    if (!d.op || !c) continue;
    GameObject* root = &c->gameObject();
    while (root->parent()) root = root->parent();
    for (auto& k : kept)
      if (k.get() == root) {
        keptDelayed_.push_back(std::move(d));
        d.op = nullptr;
        break;
      }
  }
  return kept;
}

void Scene::TakeDelayedCallsFrom(Scene& old) {
  for (auto& d : old.keptDelayed_) delayed_.push_back(std::move(d));
  old.keptDelayed_.clear();
}

void Scene::AdoptRoot(std::unique_ptr<GameObject> root) {
  GameObject* g = root.get();
  std::vector<GameObject*> order;
  g->VisitPreOrder(
      [&](const GameObject& o) {
        order.push_back(const_cast<GameObject*>(&o));
        return true;
      },
      true);
  for (GameObject* o : order) {
    o->scene_ = this;
    for (auto& c : o->components_) {
      if (!c->enabledState_) continue;
      if (c->started_) {
        c->updateIndex_ = static_cast<int>(updates_.size());
        updates_.push_back(c.get());
      } else if (!c->startQueued_) {
        c->startQueued_ = true;
        pendingStarts_.push_back(c.get());
      }
    }
  }
  roots_.push_back(std::move(root));
}

}  // namespace horde
