// Scene: going live, waking and sleeping components, pending starts, updates and late updates.
#include <algorithm>
#include <unordered_map>

#include "platform/core/assert.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"

namespace horde {

// ---- lifecycle ----

void Scene::GoLive() {
  // Set before the first hook: an object or component that a hook adds is woken at once only in a
  // live scene.
  live_ = true;
  std::vector<GameObject*> snapshot;
  for (auto& r : roots_) snapshot.push_back(r.get());
  // Room in the update and start lists for every component the scene holds, hidden ones too:
  // an object shown for the first time in play joins them without growing them.
  size_t components = 0;
  for (GameObject* r : snapshot)
    r->VisitPreOrder(
        [&](const GameObject& g) {
          components += g.componentCount();
          return true;
        },
        true);
  if (updates_.capacity() < components) updates_.reserve(components);
  if (pendingStarts_.capacity() < components) pendingStarts_.reserve(components);
  if (pendingStartsScratch_.capacity() < components) pendingStartsScratch_.reserve(components);
  for (GameObject* r : snapshot)
    if (r->activeSelf_) OnObjectActivated(*r);
}

// Show/hide walks run over snapshots (hooks may show, hide or re-parent objects safely) kept in
// buffers that are reused, one per nesting depth, so showing a pooled effect allocates nothing.
Scene::ScratchLease::ScratchLease(Scene& scene) : scene_(scene), depth_(scene.scratchDepth_++) {
  // Depth 0 serves the outer walk; if one of its hooks shows another object, that walk takes depth
  // 1. Each level is built once and then reused.
  if (scene_.scratch_.size() <= depth_) scene_.scratch_.emplace_back();
  objects().clear();
}

Scene::ScratchLease::~ScratchLease() {
  --scene_.scratchDepth_;
}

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
      // A hook of an earlier component may have hidden g; the rest then stay asleep until it is
      // shown again.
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
      SleepComponent(*comps[k]);
      // Hiding the object ends its routines, while disabling one component through
      // OnComponentEnabledChanged only puts it to sleep.
      StopRoutines(*comps[k]);
    }
  }
}

void Scene::OnComponentAdded(Component& c) {
  if (live_ && c.owner_->activeInHierarchy()) WakeComponent(c);
}

void Scene::OnComponentEnabledChanged(Component& c) {
  if (!live_ || !c.owner_->activeInHierarchy()) return;
  if (c.enabled_)
    WakeComponent(c);
  else
    SleepComponent(c);
}

void Scene::WakeComponent(Component& c) {
  if (c.pendingDestroy_) return;
  if (!c.created_) {
    // Set before the hook, so a wake that OnCreate itself causes does not run it a second time.
    c.created_ = true;
    c.OnCreate();
    if (!c.owner_->activeInHierarchy()) return;
  }
  if (c.enabled_ && !c.enabledState_) {
    // Also set ahead of its hook: if OnEnable disables the component, SleepComponent sees it as
    // enabled and runs OnDisable, and the check below then stops here.
    c.enabledState_ = true;
    c.OnEnable();
    if (!c.enabledState_) return;
    if (!c.started_) {
      // The flag outlasts a sleep, so hiding and showing an object before its start is run leaves
      // one entry, not two.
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

void Scene::DropUpdateSlot(Component& c) {
  if (c.updateIndex_ < 0) return;
  // Nulled, not erased, so a running update loop and the other stored indexes stay right. Dropping
  // B from A, B, C leaves C at 2 until FlushDestroys moves it to 1.
  updates_[static_cast<size_t>(c.updateIndex_)] = nullptr;
  c.updateIndex_ = -1;
  updatesDirty_ = true;
}

void Scene::SleepComponent(Component& c) {
  if (!c.enabledState_) return;
  c.enabledState_ = false;
  DropUpdateSlot(c);
  c.OnDisable();
}

void Scene::RunPendingStarts() {
  if (pendingStarts_.empty()) return;
  pendingStartsScratch_.clear();
  // Handles, because an OnStart may free a component later in the batch. Those woken by an OnStart
  // go into the emptied pendingStarts_ and wait for the next call.
  for (Component* c : pendingStarts_) pendingStartsScratch_.emplace_back(c);
  pendingStarts_.clear();
  for (auto& h : pendingStartsScratch_) {
    Component* c = h.Get();
    if (!c) continue;
    // Cleared even when the start is skipped, so a component now disabled can be queued again by
    // its next wake.
    c->startQueued_ = false;
    if (c->started_ || !c->enabledState_ || c->pendingDestroy_) continue;
    c->started_ = true;
    c->OnStart();
    // OnStart may have disabled the component, or toggled it, in which case WakeComponent has
    // already listed it.
    if (c->enabledState_ && c->updateIndex_ < 0) {
      c->updateIndex_ = static_cast<int>(updates_.size());
      updates_.push_back(c);
    }
  }
  pendingStartsScratch_.clear();
}

void Scene::RunUpdates() {
  // The count is fixed up front, so components that join during the pass wait for the next one.
  // Indexing stays valid if updates_ grows.
  const size_t n = updates_.size();
  for (size_t i = 0; i < n; ++i)
    if (Component* c = updates_[i]) c->OnUpdate();
}

void Scene::RunLateUpdates() {
  // Counted afresh, so components that joined during RunUpdates are included here.
  const size_t n = updates_.size();
  for (size_t i = 0; i < n; ++i)
    if (Component* c = updates_[i]) c->OnLateUpdate();
}

}  // namespace horde
