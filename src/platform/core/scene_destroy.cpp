// Scene: the destroy queue flushed at the end of the frame, and teardown.
#include <algorithm>
#include <unordered_map>

#include "platform/core/assert.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"

namespace horde {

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
  if (live_ && owner->activeInHierarchy())
    SleepComponent(*c);
  else if (c->enabledState_)
    SleepComponent(*c);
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
  // The kept list, lent for this call (a hook that takes another object down at once gets a list of
  // its own): an object destroyed in play takes no heap memory for it.
  std::vector<GameObject*> order;
  order.swap(destroyOrder_);
  order.clear();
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
  std::unique_ptr<GameObject> owned = object->parent_ ? object->parent_->DetachChild(object) : DetachRoot(object);
  owned.reset();
  order.clear();
  if (order.capacity() > destroyOrder_.capacity()) order.swap(destroyOrder_);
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

}  // namespace horde
