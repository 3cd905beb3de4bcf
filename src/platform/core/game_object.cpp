/*
 * Keeps the scene tree consistent while objects are switched, moved, searched and given
 * components. A parent owns its children and a scene owns its roots, so re-parenting takes the
 * owning pointer out of one list and puts it into another. SetActive and SetParent tell a live
 * scene only when effective activity, which depends on the whole parent chain, flips. An added
 * component is stored first and then reported to the scene.
 */
#include "platform/core/game_object.h"

#include "platform/core/assert.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"

namespace horde {

GameObject::GameObject(std::string n) : name(std::move(n)), transform_(*this) {}

GameObject::~GameObject() {
  // Children first, then components, so that handles of what was below read null before ours.
  children_.clear();
  components_.clear();
}

bool GameObject::activeInHierarchy() const {
  for (const GameObject* g = this; g; g = g->parent_)
    if (!g->activeSelf_) return false;
  return true;
}

void GameObject::SetActive(bool active) {
  if (active == activeSelf_) return;
  // Under an inactive parent the flag is still stored, but the effective state stays the same, so
  // no hooks run. The flag is written before the scene is told, so hooks that read
  // activeInHierarchy see the new state.
  const bool parentActive = !parent_ || parent_->activeInHierarchy();
  activeSelf_ = active;
  if (!scene_ || !scene_->isLive() || !parentActive) return;
  if (active)
    scene_->OnObjectActivated(*this);
  else
    scene_->OnObjectDeactivated(*this);
}

void GameObject::SetLayerRecursively(int layer) {
  SetLayer(layer);
  for (auto& c : children_) c->SetLayerRecursively(layer);
}

GameObject* GameObject::Find(std::string_view path) const {
  const GameObject* cur = this;
  // For "Arms/Gun" the first pass looks for Arms and leaves Gun for the second. Only the first
  // child with a matching name is followed, so a later sibling also called Arms is not tried. An
  // empty path gives this object itself.
  while (!path.empty() && cur) {
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (const auto& c : cur->children_)
      if (c->name == head) {
        next = c.get();
        break;
      }
    cur = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<GameObject*>(cur);
}

int GameObject::SiblingIndex() const {
  if (parent_) {
    for (size_t i = 0; i < parent_->children_.size(); ++i)
      if (parent_->children_[i].get() == this) return static_cast<int>(i);
  } else if (scene_) {
    for (size_t i = 0; i < scene_->rootCount(); ++i)
      if (scene_->root(i) == this) return static_cast<int>(i);
  }
  return -1;
}

std::string GameObject::Path() const {
  return parent_ ? parent_->Path() + "/" + name : name;
}

std::unique_ptr<GameObject> GameObject::DetachChild(GameObject* child) {
  for (auto it = children_.begin(); it != children_.end(); ++it)
    if (it->get() == child) {
      // Ownership moves out before the erase, which would otherwise delete the child.
      std::unique_ptr<GameObject> owned = std::move(*it);
      children_.erase(it);
      owned->parent_ = nullptr;
      return owned;
    }
  return nullptr;
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  // The walk starts at newParent itself, so an object cannot become its own parent either.
  for (GameObject* p = newParent; p; p = p->parent_)
    if (p == this) {
      Log::Error("SetParent: '" + name + "' cannot become a child of its own descendant");
      return;
    }
  // World values are taken while the old parent is still linked, because detaching changes what
  // they are relative to.
  const Vec3 worldPos = transform_.position();
  const Quat worldRot = transform_.rotation();
  const Vec3 worldScale = transform_.lossyScale();
  const bool wasActive = activeInHierarchy();

  std::unique_ptr<GameObject> owned;
  if (parent_)
    owned = parent_->DetachChild(this);
  else if (scene_)
    owned = scene_->DetachRoot(this);
  HORDE_ASSERT(owned, "an object is owned by its parent or, as a root, by its scene");

  if (newParent) {
    owned->parent_ = newParent;
    newParent->children_.push_back(std::move(owned));
  } else if (scene_) {
    scene_->AttachRoot(std::move(owned));
  }
  if (worldPositionStays) {
    transform_.SetPosition(worldPos);
    transform_.SetRotation(worldRot);
    // World scale 6 under a parent of scale 2 becomes local 3; on an axis where the parent's scale
    // is 0 the world value is used undivided.
    const Vec3 ps = newParent ? newParent->transform().lossyScale() : Vec3(1.0f);
    transform_.SetLocalScale({ps.x != 0 ? worldScale.x / ps.x : worldScale.x,
                              ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                              ps.z != 0 ? worldScale.z / ps.z : worldScale.z});
  }
  const bool nowActive = activeInHierarchy();
  if (scene_ && scene_->isLive() && wasActive != nowActive) {
    if (nowActive)
      scene_->OnObjectActivated(*this);
    else
      scene_->OnObjectDeactivated(*this);
  }
}

Component* GameObject::AddComponent(const TypeInfo& type) {
  if (!type.isComponent || !type.create) {
    Log::Error("AddComponent: '" + type.name + "' is not a component that can be made");
    return nullptr;
  }
  return AddComponentInstance(std::unique_ptr<Component>(static_cast<Component*>(type.create())));
}

Component* GameObject::AddComponentInstance(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->owner_ = this;
  if (c->HearsContacts() || c->HearsTriggers()) ++listenerChanges_;
  components_.push_back(std::move(component));
  if (scene_) scene_->OnComponentAdded(*c);
  return c;
}

void GameObject::RemoveComponent(Component* c) {
  for (auto it = components_.begin(); it != components_.end(); ++it)
    if (it->get() == c) {
      // Asked before the erase, which destroys the component.
      if (c->HearsContacts() || c->HearsTriggers()) ++listenerChanges_;
      components_.erase(it);
      return;
    }
}

}  // namespace horde
