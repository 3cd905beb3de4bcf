// Scene: objects kept across scene loads, with their delayed calls.
#include <algorithm>
#include <unordered_map>

#include "platform/core/assert.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"

namespace horde {

// ---- kept across loads ----

void Scene::KeepAcrossLoads(GameObject* root) {
  if (!root) return;
  // TakeKeptRoots looks through roots_ alone, so the flag would have no effect on a child.
  if (root->parent_) {
    Log::Error("KeepAcrossLoads: '" + root->Path() + "' is not a root object; it is not kept");
    return;
  }
  root->keepAcrossLoads_ = true;
}

std::vector<std::unique_ptr<GameObject>> Scene::TakeKeptRoots() {
  std::vector<std::unique_ptr<GameObject>> kept;
  // i moves on only past a root that stays. With roots A, B, C and B kept, taking B at 1 slides C
  // into 1, which is looked at next.
  for (size_t i = 0; i < roots_.size();) {
    if (roots_[i]->keepAcrossLoads_ && !roots_[i]->pendingDestroy_) {
      GameObject* g = roots_[i].get();
      // Leave this scene's lists; the next scene registers them again.
      g->VisitPreOrder(
          [&](const GameObject& o) {
            for (auto& c : o.components_) {
              StopRoutines(*c);
              // enabledState_ is left as it is and no disable hook runs; AdoptRoot reads it to
              // decide which components go back on the lists.
              DropUpdateSlot(*c);
              for (auto& p : pendingStarts_)
                if (p == c.get()) p = nullptr;
              // Left set, it would make AdoptRoot pass over an unstarted component, and its
              // OnStart would not be queued in the next scene.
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
        // Moving the entry leaves its raw op pointer as it was, so op is cleared by hand to mark
        // the one still in delayed_ as dead.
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
      // A component asleep on arrival joins neither list; WakeComponent puts it on one when it is
      // next enabled.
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

void Scene::AdoptKeptRoot(std::unique_ptr<GameObject> root) {
  // Noted before the move, which leaves root null.
  keptArrivals_.push_back(root.get());
  AdoptRoot(std::move(root));
}

}  // namespace horde
