/*
 * Turns live objects and assets into JSON text by walking their reflected fields. ObjectJson
 * recurses down the object tree and hands each component to Fields, which calls Value for every
 * field; Value calls back into Fields for a struct and into itself for a list element. The `root`
 * passed through all of them decides how references are worded: null gives the object's full path,
 * a template's root gives a path relative to it.
 */
#include "platform/data/scene_writer.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

#include "platform/data/json_text.h"

namespace horde {

namespace {

using data::Json;

// The shortest text that reads back as the same float, so files stay readable ("0.1", not
// "0.10000000149011612").
Json Number(float f) {
  char buf[32];
  // to_chars writes no terminator, so one byte is held back for the '\0' that strtod needs.
  auto r = std::to_chars(buf, buf + sizeof buf - 1, f);
  *r.ptr = '\0';
  return Json(std::strtod(buf, nullptr));
}

Json Numbers(const float* v, size_t n) {
  Json a = Json::array();
  for (size_t i = 0; i < n; ++i) a.push_back(Number(v[i]));
  return a;
}

// With root "Tank", a "Barrel" under its child "Gun" becomes "Gun/Barrel": the root's own name is
// left out, and the root itself is ".".
std::string PathFrom(const GameObject& g, const GameObject* root) {
  if (!root) return g.Path();
  if (&g == root) return ".";
  std::string path = g.name;
  for (const GameObject* p = g.parent(); p; p = p->parent()) {
    if (p == root) return path;
    path = p->name + "/" + path;
  }
  return g.Path();  // outside the template: the best that can be said
}

Json Fields(const TypeInfo& type, const void* object, const GameObject* root);

Json Value(const FieldInfo& f, const void* ptr, const GameObject* root) {
  switch (f.kind) {
    case FieldKind::Bool:
      return *static_cast<const bool*>(ptr);
    case FieldKind::Int:
      return *static_cast<const int*>(ptr);
    case FieldKind::Float:
      return Number(*static_cast<const float*>(ptr));
    case FieldKind::String:
      return *static_cast<const std::string*>(ptr);
    case FieldKind::Enum: {
      // Copies the bytes as an int, so an enum field must be as wide as int. A value without a
      // name is written as its number.
      int v = 0;
      std::memcpy(&v, ptr, sizeof v);
      const std::string* name = f.enumInfo->NameOf(v);
      return name ? Json(*name) : Json(v);
    }
    case FieldKind::Vec2:
      // The vector cases read on from x, which relies on the members being consecutive floats.
      return Numbers(&static_cast<const Vec2*>(ptr)->x, 2);
    case FieldKind::Vec3:
      return Numbers(&static_cast<const Vec3*>(ptr)->x, 3);
    case FieldKind::Vec4:
      return Numbers(&static_cast<const Vec4*>(ptr)->x, 4);
    case FieldKind::Color: {
      const Color& c = *static_cast<const Color*>(ptr);
      const float v[4] = {c.r, c.g, c.b, c.a};
      return Numbers(v, 4);
    }
    case FieldKind::Quat: {
      // A rotation is stored as four numbers but written as three Euler angles.
      const Vec3 e = math::ToEuler(*static_cast<const Quat*>(ptr));
      return Numbers(&e.x, 3);
    }
    case FieldKind::ObjectRef: {
      // A handle that resolves to no object is written as null.
      const GameObject* g = static_cast<const Handle<GameObject>*>(ptr)->Get();
      return g ? Json(PathFrom(*g, root)) : Json(nullptr);
    }
    case FieldKind::ComponentRef: {
      const Component* c = f.getComponent(ptr);
      if (!c) return nullptr;
      return Json{{"object", PathFrom(c->gameObject(), root)}, {"component", c->GetType().name}};
    }
    case FieldKind::AssetRef: {
      const Asset* a = f.getAsset(ptr);
      return a ? Json(a->id) : Json(nullptr);
    }
    case FieldKind::Struct:
      // `ptr` is the start of the nested struct, and its field offsets count from there.
      return Fields(*f.targetType, ptr, root);
    case FieldKind::List: {
      Json a = Json::array();
      const size_t n = f.list.size(ptr);
      for (size_t i = 0; i < n; ++i) a.push_back(Value(*f.element, f.list.atConst(ptr, i), root));
      return a;
    }
  }
  return nullptr;
}

Json Fields(const TypeInfo& type, const void* object, const GameObject* root) {
  Json out = Json::object();
  type.ForEachField([&](const FieldInfo& f) { out[f.name] = Value(f, f.PtrIn(object), root); });
  return out;
}

// Apart from the name, a key is written only when it differs from the default, so a missing
// "layer" means 0 and a missing "scale" means 1 on each axis.
Json ObjectJson(const GameObject& g, const GameObject* root) {
  Json j = Json::object();
  j["name"] = g.name;
  if (g.tag != "Untagged") j["tag"] = g.tag;
  if (g.layer() != 0) j["layer"] = g.layer();
  if (!g.activeSelf()) j["active"] = false;
  const Transform& t = g.transform();
  if (t.localPosition() != Vec3(0)) j["position"] = Numbers(&t.localPosition().x, 3);
  // The comparison is exact, so a rotation even slightly off identity is written.
  if (t.localRotation() != Quat(1, 0, 0, 0)) {
    const Vec3 e = t.localEulerAngles();
    j["rotation"] = Numbers(&e.x, 3);
  }
  if (t.localScale() != Vec3(1)) j["scale"] = Numbers(&t.localScale().x, 3);
  if (g.componentCount() > 0) {
    Json comps = Json::array();
    for (size_t i = 0; i < g.componentCount(); ++i) {
      const Component* c = g.component(i);
      Json cj = Json::object();
      cj["type"] = c->GetType().name;
      if (!c->enabled()) cj["enabled"] = false;
      const Json fields = Fields(c->GetType(), c, root);
      // Fields sit on the same level as "type" and "enabled"; a field with either name would
      // replace that key.
      for (auto it = fields.begin(); it != fields.end(); ++it) cj[it.key()] = it.value();
      comps.push_back(std::move(cj));
    }
    j["components"] = std::move(comps);
  }
  if (g.childCount() > 0) {
    Json children = Json::array();
    // Children get the same root, not their parent, so references at any depth are measured from
    // one place.
    for (size_t i = 0; i < g.childCount(); ++i) children.push_back(ObjectJson(*g.child(i), root));
    j["children"] = std::move(children);
  }
  return j;
}

}  // namespace

std::string WriteSceneJson(const Scene& scene) {
  Json objects = Json::array();
  for (size_t i = 0; i < scene.rootCount(); ++i) objects.push_back(ObjectJson(*scene.root(i), nullptr));
  return Json{{"objects", std::move(objects)}}.dump(2);
}

std::string WriteTemplateJson(const GameObject& root, const std::string& id) {
  Json j = Json::object();
  j["id"] = id;
  const Json object = ObjectJson(root, &root);
  // Merged key by key so that "id" sits beside "name" instead of wrapping the object.
  for (auto it = object.begin(); it != object.end(); ++it) j[it.key()] = it.value();
  return j.dump(2);
}

std::string WriteAssetJson(const Asset& asset) {
  const TypeInfo& type = asset.GetAssetType();
  Json j = Json::object();
  j["type"] = type.name;
  j["id"] = asset.id;
  // Field offsets count from the start of the concrete type: the most derived object.
  const Json fields = Fields(type, dynamic_cast<const void*>(&asset), nullptr);
  for (auto it = fields.begin(); it != fields.end(); ++it) j[it.key()] = it.value();
  return j.dump(2);
}

std::string WriteFieldValueJson(const FieldInfo& field, const void* value) {
  // Dumped without an indent, which keeps even a list or struct on one line; the type reference
  // puts this text in a table cell.
  return Value(field, value, nullptr).dump();
}

}  // namespace horde
