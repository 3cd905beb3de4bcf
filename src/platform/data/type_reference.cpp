#include "platform/data/type_reference.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/type_info.h"
#include "platform/data/json_text.h"
#include "platform/data/scene_writer.h"

namespace horde {

namespace {

using data::Json;

std::vector<const TypeInfo*> SortedTypes(bool components) {
  std::vector<const TypeInfo*> out;
  for (const TypeInfo* t : TypeRegistry::All())
    if (t->isComponent == components && t->name != "Component") out.push_back(t);
  std::sort(out.begin(), out.end(), [](const TypeInfo* a, const TypeInfo* b) { return a->name < b->name; });
  return out;
}

std::string Meaning(const TypeMeanings& m, const std::string& key) {
  auto it = m.find(key);
  return it == m.end() ? std::string() : it->second;
}

std::string EnumNames(const EnumInfo& e) {
  std::string s;
  for (const auto& [name, value] : e.values) s += (s.empty() ? "" : ", ") + name;
  return s;
}

std::string KindText(const FieldInfo& f) {
  switch (f.kind) {
    case FieldKind::Enum:
      return "one of " + EnumNames(*f.enumInfo);
    case FieldKind::ComponentRef:
      return "component " + f.targetType->name;
    case FieldKind::AssetRef:
      return "asset " + f.assetKind;
    case FieldKind::Struct:
      return "data " + f.targetType->name;
    case FieldKind::List:
      return "list of " + KindText(*f.element);
    default:
      return FieldKindName(f.kind);
  }
}

std::string Num(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

std::string RangeText(const FieldInfo& f) {
  if (!f.min && !f.max) return "";
  const bool count =
      f.kind == FieldKind::List && f.element->kind != FieldKind::Int && f.element->kind != FieldKind::Float;
  const std::string lo = f.min ? Num(*f.min) : "", hi = f.max ? Num(*f.max) : "";
  std::string r = f.min && f.max ? lo + " to " + hi : f.min ? "at least " + lo : "at most " + hi;
  return count ? r + " items" : r;
}

// A made instance, freed however it was made.
struct Instance {
  const TypeInfo& type;
  void* object = nullptr;
  explicit Instance(const TypeInfo& t) : type(t) {
    if (t.create && !t.isAbstract) object = t.create();
  }
  ~Instance() {
    if (!object) return;
    if (type.isComponent)
      delete static_cast<Component*>(object);
    else if (type.destroy)
      type.destroy(object);
  }
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;
};

std::string Cell(std::string s) {
  for (size_t i = 0; (i = s.find('|', i)) != std::string::npos; i += 2) s.replace(i, 1, "\\|");
  return s;
}

void WriteType(std::ostringstream& md, const TypeInfo& t, const TypeMeanings& meanings) {
  md << "### " << t.name << "\n\n";
  if (const std::string m = Meaning(meanings, t.name); !m.empty()) md << m << "\n\n";
  if (t.base && t.base->name != "Component")
    md << "Also has every field of [" << t.base->name << "](#" << t.base->name << ").\n\n";
  if (t.isAbstract) md << "Abstract: scene data uses one of the kinds built on it.\n\n";
  if (t.fields.empty()) {
    md << "No fields of its own.\n\n";
    return;
  }
  Instance made(t);
  md << "| field | kind | range | default | meaning |\n|---|---|---|---|---|\n";
  for (const FieldInfo& f : t.fields) {
    std::string def = made.object ? WriteFieldValueJson(f, f.PtrIn(made.object)) : "";
    if (def.size() > 60) def = def.substr(0, 57) + "...";
    md << "| `" << f.name << "` | " << Cell(KindText(f)) << " | " << RangeText(f) << " | "
       << (def.empty() ? "" : "`" + Cell(def) + "`") << " | " << Cell(Meaning(meanings, t.name + "." + f.name))
       << " |\n";
  }
  md << "\n";
}

// ---- schema ----

Json Vector(size_t n) {
  return Json{{"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", n}, {"maxItems", n}};
}

Json Range(Json s, const FieldInfo& f) {
  if (f.min) s["minimum"] = *f.min;
  if (f.max) s["maximum"] = *f.max;
  return s;
}

Json ValueSchema(const FieldInfo& f, const TypeMeanings& meanings);

Json VectorIn(size_t n, const FieldInfo& f) {
  Json s = Vector(n);
  s["items"] = Range(s["items"], f);
  return s;
}

Json StructSchema(const TypeInfo& t, const TypeMeanings& meanings, std::initializer_list<const char*> extra) {
  Json props = Json::object();
  t.ForEachField([&](const FieldInfo& f) {
    Json s = ValueSchema(f, meanings);
    const TypeInfo* owner = &t;
    for (const TypeInfo* b = &t; b; b = b->base)
      if (std::any_of(b->fields.begin(), b->fields.end(), [&](const FieldInfo& g) { return &g == &f; })) owner = b;
    if (const std::string m = Meaning(meanings, owner->name + "." + f.name); !m.empty()) s["description"] = m;
    props[f.name] = s;
  });
  for (const char* key : extra) props[key] = Json::object();
  return Json{{"type", "object"}, {"properties", props}, {"additionalProperties", false}};
}

Json ValueSchema(const FieldInfo& f, const TypeMeanings& meanings) {
  switch (f.kind) {
    case FieldKind::Bool:
      return {{"type", "boolean"}};
    case FieldKind::Int:
      return Range({{"type", "integer"}}, f);
    case FieldKind::Float:
      return Range({{"type", "number"}}, f);
    case FieldKind::String:
      return {{"type", "string"}};
    case FieldKind::Enum: {
      Json names = Json::array();
      for (const auto& [name, value] : f.enumInfo->values) names.push_back(name);
      return {{"enum", names}};
    }
    // A range on a vector bounds each of its numbers, as the loader reads it.
    case FieldKind::Vec2:
      return VectorIn(2, f);
    case FieldKind::Vec3:
    case FieldKind::Quat:
      return VectorIn(3, f);
    case FieldKind::Vec4:
      return VectorIn(4, f);
    case FieldKind::Color:
      return {{"anyOf",
               {{{"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", 3}, {"maxItems", 4}},
                {{"type", "string"}, {"pattern", "^#([0-9a-fA-F]{6}|[0-9a-fA-F]{8})$"}}}}};
    case FieldKind::ObjectRef:
      return {{"$ref", "#/definitions/objectRef"}};
    case FieldKind::ComponentRef:
      return {{"$ref", "#/definitions/componentRef"}};
    case FieldKind::AssetRef:
      return {{"type", {"string", "null"}}, {"description", "the id of a " + f.assetKind}};
    case FieldKind::Struct:
      return StructSchema(*f.targetType, meanings, {});
    case FieldKind::List: {
      Json s{{"type", "array"}, {"items", ValueSchema(*f.element, meanings)}};
      const bool numbers = f.element->kind == FieldKind::Int || f.element->kind == FieldKind::Float;
      if (numbers) {
        s["items"] = Range(s["items"], f);
      } else {
        if (f.min) s["minItems"] = static_cast<long long>(*f.min);
        if (f.max) s["maxItems"] = static_cast<long long>(*f.max);
      }
      return s;
    }
  }
  return Json::object();
}

// Each concrete type of a family as `if type is X then X's fields`.
Json Family(const std::vector<const TypeInfo*>& types, const std::string& prefix) {
  Json names = Json::array(), cases = Json::array();
  for (const TypeInfo* t : types) {
    if (t->isAbstract) continue;
    names.push_back(t->name);
    cases.push_back({{"if", {{"properties", {{"type", {{"const", t->name}}}}}, {"required", {"type"}}}},
                     {"then", {{"$ref", "#/definitions/" + prefix + t->name}}}});
  }
  return Json{
      {"type", "object"}, {"required", {"type"}}, {"properties", {{"type", {{"enum", names}}}}}, {"allOf", cases}};
}

}  // namespace

bool LoadTypeMeanings(const std::string& path, TypeMeanings& out, std::string& error) {
  std::string text, where, message;
  if (!data::ReadTextFile(path, text)) {
    error = path + ": cannot read the file";
    return false;
  }
  Json doc;
  if (!data::ParseJson(text, doc, where, message)) {
    error = path + ": " + where + ": " + message;
    return false;
  }
  if (!doc.is_object()) {
    error = path + ": expected a JSON object of one-line meanings";
    return false;
  }
  out.clear();
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    if (it.key().rfind("$", 0) == 0) continue;
    if (!it.value().is_string()) {
      error = path + ": /" + it.key() + ": expected a string";
      return false;
    }
    out[it.key()] = it.value().get<std::string>();
  }
  return true;
}

std::string WriteComponentReference(const TypeMeanings& meanings) {
  std::ostringstream md;
  md << "# Components and data types\n\n"
        "Every component and data type that scene data can name, with its fields. This file is made by\n"
        "`horde --components > assets/COMPONENTS.md` from the game's own registrations; the meanings come\n"
        "from `assets/component_meanings.json`. Do not edit it by hand: a test fails when it is out of date.\n"
        "How the files are written is in [README.md](README.md); kinds of values are explained there under\n"
        "\"Field values\". Defaults are what a field holds when the data does not write it.\n\n"
        "## Components\n\n";
  for (const TypeInfo* t : SortedTypes(true)) WriteType(md, *t, meanings);
  md << "## Data types\n\nAssets (written under `assets` with a `type` and an `id`) and nested data.\n\n";
  for (const TypeInfo* t : SortedTypes(false)) WriteType(md, *t, meanings);
  return md.str();
}

std::string WriteSceneDataSchema(const TypeMeanings& meanings) {
  const auto components = SortedTypes(true);
  std::vector<const TypeInfo*> assets;
  for (const TypeInfo* t : SortedTypes(false))
    if (t->asAsset) assets.push_back(t);
  Json defs = Json::object();
  for (const TypeInfo* t : components)
    if (!t->isAbstract) {
      Json s = StructSchema(*t, meanings, {"type", "enabled"});
      if (const std::string m = Meaning(meanings, t->name); !m.empty()) s["description"] = m;
      defs["component." + t->name] = s;
    }
  for (const TypeInfo* t : assets)
    if (!t->isAbstract) {
      Json s = StructSchema(*t, meanings, {"type", "id"});
      if (const std::string m = Meaning(meanings, t->name); !m.empty()) s["description"] = m;
      defs["asset." + t->name] = s;
    }
  defs["component"] = Family(components, "component.");
  defs["asset"] = Family(assets, "asset.");
  defs["asset"]["required"] = {"type", "id"};
  defs["objectRef"] = {{"anyOf",
                        {{{"type", {"string", "null"}}},
                         {{"type", "object"},
                          {"properties", {{"object", {{"type", "string"}}}}},
                          {"required", {"object"}},
                          {"additionalProperties", false}}}}};
  defs["componentRef"] = {{"anyOf",
                           {{{"type", {"string", "null"}}},
                            {{"type", "object"},
                             {"properties", {{"object", {{"type", "string"}}}, {"component", {{"type", "string"}}}}},
                             {"required", {"object"}},
                             {"additionalProperties", false}}}}};
  const Json scale = {{"anyOf", {{{"type", "number"}}, Vector(3)}}};
  const Json place = {{"name", {{"type", "string"}}},
                      {"tag", {{"type", "string"}}},
                      {"layer", {{"type", "integer"}, {"minimum", 0}, {"maximum", 31}}},
                      {"active", {{"type", "boolean"}}},
                      {"position", Vector(3)},
                      {"rotation", Vector(3)},
                      {"scale", scale}};
  Json objectProps = place;
  objectProps["components"] = {{"type", "array"}, {"items", {{"$ref", "#/definitions/component"}}}};
  objectProps["children"] = {{"type", "array"}, {"items", {{"$ref", "#/definitions/objectOrSplice"}}}};
  objectProps["template"] = {{"type", "string"}, {"description", "the id of the template this object copies"}};
  objectProps["overrides"] = {{"type", "array"}, {"items", {{"$ref", "#/definitions/override"}}}};
  objectProps["id"] = {{"type", "string"}};
  objectProps["include"] = {{"type", "array"}, {"items", {{"type", "string"}}}};
  objectProps["$schema"] = {{"type", "string"}};
  defs["object"] = {{"type", "object"}, {"properties", objectProps}, {"additionalProperties", false}};
  Json overrideProps = place;
  overrideProps["object"] = {{"type", "string"}};
  overrideProps["component"] = {{"type", "string"}};
  overrideProps["index"] = {{"type", "integer"}, {"minimum", 0}};
  overrideProps["fields"] = {{"type", "object"}};
  defs["override"] = {{"type", "object"}, {"properties", overrideProps}, {"additionalProperties", false}};
  defs["objectOrSplice"] = {{"anyOf",
                             {{{"$ref", "#/definitions/object"}},
                              {{"type", "object"},
                               {"properties", {{"include", {{"type", "string"}}}}},
                               {"required", {"include"}},
                               {"additionalProperties", false}}}}};
  defs["dataFile"] = {
      {"type", "object"},
      {"properties",
       {{"$schema", {{"type", "string"}}},
        {"include", {{"type", "array"}, {"items", {{"type", "string"}}}}},
        {"assets", {{"type", "array"}, {"items", {{"$ref", "#/definitions/asset"}}}}},
        {"templates",
         {{"type", "array"}, {"items", {{"anyOf", {{{"type", "string"}}, {{"$ref", "#/definitions/object"}}}}}}}},
        {"objects", {{"type", "array"}, {"items", {{"$ref", "#/definitions/objectOrSplice"}}}}}}},
      {"additionalProperties", false}};
  Json schema = {
      {"$schema", "http://json-schema.org/draft-07/schema#"},
      {"$id", "horde.schema.json"},
      {"title", "Horde scene data"},
      {"description", "Scene, template and asset files of the game (see assets/README.md). Made by horde --schema."},
      {"anyOf",
       {{{"$ref", "#/definitions/dataFile"}},
        {{"$ref", "#/definitions/object"}, {"required", {"id"}}},
        {{"$ref", "#/definitions/asset"}}}},
      {"definitions", defs}};
  return schema.dump(1) + "\n";
}

std::string TypesWithoutMeaning(const TypeMeanings& meanings) {
  std::string out;
  for (bool components : {true, false})
    for (const TypeInfo* t : SortedTypes(components))
      if (Meaning(meanings, t->name).empty()) out += t->name + "\n";
  return out;
}

}  // namespace horde
