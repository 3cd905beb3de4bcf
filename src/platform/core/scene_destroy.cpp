// Scene: the destroy queue flushed at the end of the frame, and teardown.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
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

void Scene::MarkDestroyed(GameObject& g) {
  g.pendingDestroy_ = true;
  for (auto& c : g.components_) {
    StopRoutines(*c);
    for (auto& p : pendingStarts_)
      if (p == c.get()) p = nullptr;
    DropUpdateSlot(*c);
  }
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
  for (GameObject* g : order) MarkDestroyed(*g);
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
  TearDownFor(std::numeric_limits<double>::infinity());
}

// Root by root from the last, each the way DestroyNow takes an object down: every component below
// it disabled (hierarchy order), then marked and taken off the lists, then its destroy hook run,
// then the objects freed, leaves first. Each stage keeps its place, so a slice may end anywhere.
bool Scene::TearDownFor(double seconds) {
  if (tornDown_) return true;
  if (inTearDownSlice_) return false;  // a hook of the teardown asked for it again
  inTearDownSlice_ = true;
  tearingDown_ = true;
  using Clock = std::chrono::steady_clock;
  const bool unbounded = !std::isfinite(seconds);
  const Clock::time_point deadline =
      unbounded ? Clock::time_point::max()
                : Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  int work = 0;
  // Reads the clock every few steps: a step is a hook or the freeing of one object.
  auto timeUp = [&] { return !unbounded && (++work & 15) == 0 && Clock::now() >= deadline; };
  auto listBelow = [](GameObject* top, std::vector<GameObject*>& out) {
    out.clear();
    top->VisitPreOrder(
        [&](const GameObject& g) {
          out.push_back(const_cast<GameObject*>(&g));
          return true;
        },
        true);
  };
  Dismantle& d = dismantle_;
  bool done = false;
  while (!done) {
    switch (d.stage) {
      case DownStage::Begin:
        if (roots_.empty()) {
          done = true;
          break;
        }
        d.root = roots_.back().get();
        d.next = 0;
        if (live_ && d.root->activeInHierarchy()) {
          listBelow(d.root, d.order);
          d.stage = DownStage::Disable;
        } else {
          listBelow(d.root, d.order);
          d.stage = DownStage::Mark;
        }
        break;
      case DownStage::Disable:
        // As OnObjectDeactivated: over the components each object held when its turn came.
        for (; d.next < d.order.size(); ++d.next) {
          GameObject* g = d.order[d.next];
          d.components.clear();
          for (auto& c : g->components_) d.components.push_back(c.get());
          for (Component* c : d.components) {
            SleepComponent(*c);
            StopRoutines(*c);
          }
          if (timeUp()) {
            ++d.next;
            inTearDownSlice_ = false;
            return false;
          }
        }
        listBelow(d.root, d.order);  // the disable hooks may have moved objects about
        d.next = 0;
        d.stage = DownStage::Mark;
        break;
      case DownStage::Mark:
        for (; d.next < d.order.size(); ++d.next) MarkDestroyed(*d.order[d.next]);
        pendingStarts_.erase(std::remove(pendingStarts_.begin(), pendingStarts_.end(), nullptr), pendingStarts_.end());
        d.next = 0;
        d.stage = DownStage::DestroyHooks;
        break;
      case DownStage::DestroyHooks:
        for (; d.next < d.order.size(); ++d.next) {
          GameObject* g = d.order[d.next];
          for (size_t k = 0; k < g->components_.size(); ++k)
            if (g->components_[k]->created_) g->components_[k]->OnDestroy();
          if (timeUp()) {
            ++d.next;
            inTearDownSlice_ = false;
            return false;
          }
        }
        d.stage = DownStage::Free;
        break;
      case DownStage::Free:
        // Leaves first, from the last: the deepest of the last children each time, found from the
        // tree as it stands (a destroy hook may have moved objects about).
        for (;;) {
          GameObject* g = d.root;
          while (!g->children_.empty()) g = g->children_.back().get();
          std::unique_ptr<GameObject> owned;
          if (g == d.root) {
            owned = g->parent_ ? g->parent_->DetachChild(g) : DetachRoot(g);
          } else {
            owned = std::move(g->parent_->children_.back());
            g->parent_->children_.pop_back();
          }
          owned.reset();
          if (g == d.root) break;
          if (timeUp()) {
            inTearDownSlice_ = false;
            return false;
          }
        }
        d.order.clear();
        d.root = nullptr;
        d.stage = DownStage::Begin;
        break;
    }
  }
  for (auto& e : routines_)
    if (e.handle) e.handle.destroy();
  routines_.clear();
  delayed_.clear();
  updates_.clear();
  pendingStarts_.clear();
  destroyObjects_.clear();
  destroyComponents_.clear();
  d = Dismantle{};
  live_ = false;
  tornDown_ = true;
  inTearDownSlice_ = false;
  return true;
}

}  // namespace horde
