#pragma once
// A node of the scene tree: name, tag, layer, active flag, parent, ordered children, ordered
// components and a transform. Queries walk the hierarchy in pre-order.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/core/type_info.h"

namespace horde {

class Component;
class Scene;

class GameObject : public Object {
 public:
  explicit GameObject(std::string name = "GameObject");
  ~GameObject() override;

  std::string name;
  std::string tag = "Untagged";

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene* scene() const { return scene_; }

  int layer() const { return layer_; }
  void SetLayer(int layer) {
    if (layer != layer_) ++layerChanges_;
    layer_ = layer;
  }
  // Sets the layer of this object and of every object below it.
  void SetLayerRecursively(int layer);
  // How many times any object's layer has changed: systems that keep layers compare it once per
  // step instead of reading every object's layer.
  static unsigned layerChanges() { return layerChanges_; }
  // How many times a component with contact or trigger hooks was added to or removed from any
  // object: physics, which skips what nobody hears, compares it once per step.
  static unsigned listenerChanges() { return listenerChanges_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  // Takes effect at once: the hooks of what it wakes or puts to sleep run inside the call.
  void SetActive(bool active);

  GameObject* parent() const { return parent_; }
  size_t childCount() const { return children_.size(); }
  // Room for `count` children, for an object that is handed children in play (a picked-up gun).
  void ReserveChildren(size_t count) { children_.reserve(count); }
  GameObject* child(size_t i) const { return children_[i].get(); }
  // A descendant by path of names separated by '/', e.g. "Arms/Gun".
  GameObject* Find(std::string_view path) const;
  // Re-parents; keeps the world pose when worldPositionStays, else keeps the local values.
  void SetParent(GameObject* newParent, bool worldPositionStays = true);
  int SiblingIndex() const;
  // Path of names from the scene root.
  std::string Path() const;

  Component* AddComponent(const TypeInfo& type);
  template <class T>
  T* AddComponent() {
    return static_cast<T*>(AddComponentInstance(std::unique_ptr<Component>(new T())));
  }
  Component* AddComponentInstance(std::unique_ptr<Component> component);
  size_t componentCount() const { return components_.size(); }
  Component* component(size_t i) const { return components_[i].get(); }

  template <class T>
  T* GetComponent() const;
  template <class T>
  void GetComponents(std::vector<T*>& out) const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;

 private:
  friend class Scene;
  friend class Component;

  template <class F>
  void VisitPreOrder(F&& f, bool includeInactive) const;
  void RemoveComponent(Component* c);
  std::unique_ptr<GameObject> DetachChild(GameObject* child);

  Transform transform_;
  Scene* scene_ = nullptr;
  GameObject* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  int layer_ = 0;
  static inline unsigned layerChanges_ = 0;
  static inline unsigned listenerChanges_ = 0;
  bool activeSelf_ = true;
  bool keepAcrossLoads_ = false;
};

template <class F>
void GameObject::VisitPreOrder(F&& f, bool includeInactive) const {
  if (!includeInactive && !activeSelf_) return;
  if (!f(*this)) return;
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->VisitPreOrder(f, includeInactive);
}

}  // namespace horde

#include "platform/core/cached_cast.h"
#include "platform/core/component.h"

namespace horde {

template <class T>
T* GameObject::GetComponent() const {
  for (const auto& c : components_)
    if (!c->IsPendingDestroy())
      if (T* t = CachedCast<T>(c.get())) return t;
  return nullptr;
}

template <class T>
void GameObject::GetComponents(std::vector<T*>& out) const {
  for (const auto& c : components_)
    if (!c->IsPendingDestroy())
      if (T* t = CachedCast<T>(c.get())) out.push_back(t);
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  T* found = nullptr;
  VisitPreOrder(
      [&](const GameObject& g) {
        if (found) return false;
        found = g.GetComponent<T>();
        return found == nullptr;
      },
      includeInactive);
  return found;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  VisitPreOrder(
      [&](const GameObject& g) {
        g.GetComponents<T>(out);
        return true;
      },
      includeInactive);
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
  for (const GameObject* g = this; g; g = g->parent_) {
    if (!includeInactive && !g->activeInHierarchy()) continue;
    if (T* t = g->GetComponent<T>()) return t;
  }
  return nullptr;
}

}  // namespace horde
