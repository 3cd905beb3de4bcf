// The scene: its objects and the hierarchy queries over them. The rest of Scene lives by concept in
// scene_instantiate.cpp, scene_lifecycle.cpp, scene_routines.cpp (routines and delayed calls),
// scene_destroy.cpp (the destroy queue and teardown) and scene_kept.cpp (objects kept across loads).
#include "platform/core/scene.h"

#include <algorithm>
#include <unordered_map>

#include "platform/core/assert.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace horde {

size_t scene_detail::NewSystemSlot() {
  static size_t next = 0;
  return next++;
}

Scene::Scene(Engine* engine, std::string name, int buildIndex)
    : engine_(engine), name_(std::move(name)), buildIndex_(buildIndex) {
  updates_.reserve(256);
  pendingStarts_.reserve(256);
  pendingStartsScratch_.reserve(256);
  routines_.reserve(64);
  delayed_.reserve(64);
  dueScratch_.reserve(64);
  // A hit that takes a limb off destroys its joint, collider and body in play.
  destroyObjects_.reserve(64);
  destroyComponents_.reserve(64);
  destroyOrder_.reserve(256);
}

Scene::~Scene() {
  TearDown();
  // Systems go after the objects whose components may still talk to them in OnDestroy.
  systemBySlot_.clear();
  systems_.clear();
  systemOrder_.clear();
}

bool Scene::ReleaseOneSystem() {
  if (systemOrder_.empty()) return false;
  FrameSystem* last = systemOrder_.back();
  systemOrder_.pop_back();
  for (FrameSystem*& s : systemBySlot_)
    if (s == last) s = nullptr;
  std::unique_ptr<FrameSystem> owned;
  for (auto it = systems_.begin(); it != systems_.end(); ++it)
    if (it->second.get() == last) {
      owned = std::move(it->second);
      systems_.erase(it);
      break;
    }
  owned.reset();
  return true;
}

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

}  // namespace horde
