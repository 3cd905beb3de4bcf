// Scene: copying an object tree (a template's prototype or a live object) with its internal references remapped.
#include <algorithm>

#include "platform/core/assert.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"

namespace horde {

// ---- instantiate ----

namespace {

// Originals (objects and components) to their copies: filled while cloning, sorted once, then
// searched. A level builds thousands of objects this way, so the map is a flat vector kept between
// calls rather than a node per entry.
struct RefMap {
  std::vector<std::pair<const void*, void*>> entries;
  std::vector<std::pair<const Component*, Component*>> comps;
  bool inUse = false;
  void Sort() { std::sort(entries.begin(), entries.end()); }
  void* Find(const void* original) const {
    auto it = std::lower_bound(entries.begin(), entries.end(), original,
                               [](const std::pair<const void*, void*>& e, const void* k) { return e.first < k; });
    return it != entries.end() && it->first == original ? it->second : nullptr;
  }
};

void RemapFields(const TypeInfo& type, void* object, const RefMap& map);

void RemapField(const FieldInfo& f, void* fieldPtr, const RefMap& map) {
  switch (f.kind) {
    case FieldKind::ObjectRef: {
      auto* h = static_cast<Handle<GameObject>*>(fieldPtr);
      if (GameObject* g = h->Get())
        if (void* copy = map.Find(g)) *h = Handle<GameObject>(static_cast<GameObject*>(copy));
      break;
    }
    case FieldKind::ComponentRef: {
      if (Component* c = f.getComponent(fieldPtr))
        if (void* copy = map.Find(c)) f.setComponent(fieldPtr, static_cast<Component*>(copy));
      break;
    }
    case FieldKind::Struct:
      RemapFields(*f.targetType, fieldPtr, map);
      break;
    case FieldKind::List: {
      const size_t n = f.list.size(fieldPtr);
      for (size_t i = 0; i < n; ++i) RemapField(*f.element, f.list.at(fieldPtr, i), map);
      break;
    }
    default:
      break;
  }
}

void RemapFields(const TypeInfo& type, void* object, const RefMap& map) {
  type.ForEachField([&](const FieldInfo& f) { RemapField(f, f.PtrIn(object), map); });
}

}  // namespace

GameObject* Scene::Instantiate(const GameObject& original, GameObject* parent) {
  // The shared map is free again before any hook runs; a copy made from inside a constructor or a
  // field copy (none today) gets a map of its own.
  static thread_local RefMap shared;
  RefMap local;
  RefMap& map = shared.inUse ? local : shared;
  map.inUse = true;
  map.entries.clear();
  map.comps.clear();
  std::vector<std::pair<const Component*, Component*>>& comps = map.comps;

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
      map.entries.emplace_back(&src, dst.get());
      dst->components_.reserve(src.components_.size());
      dst->children_.reserve(src.children_.size());
      for (const auto& c : src.components_) {
        const TypeInfo& t = c->GetType();
        if (!t.create) continue;
        auto* copy = static_cast<Component*>(t.create());
        copy->owner_ = dst.get();
        copy->enabled_ = c->enabled_;
        t.CopyFields(copy, c.get());
        map.entries.emplace_back(c.get(), copy);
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
  map.Sort();
  for (auto& [src, dst] : comps) RemapFields(dst->GetType(), dst, map);
  map.entries.clear();
  map.comps.clear();
  map.inUse = false;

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

}  // namespace horde
