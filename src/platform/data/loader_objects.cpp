// Objects: name, tag, layer, active flag, transform, components and children, in file order;
// template instances with their overrides; files spliced into an objects or children list.
#include <algorithm>
#include <filesystem>

#include "platform/data/loader.h"

namespace horde::data {

namespace {

// Counts levels of child lists and of spliced files alike, since both pass depth + 1 down. The
// tests use `>`, so depth 128 still builds and 129 is reported as an error instead of recursing
// on.
constexpr int kMaxDepth = 128;
// Templates made from templates made from ...: building one recurses into the next.
constexpr size_t kMaxTemplateDepth = 64;

// Describes a built-in object key the way a component field is described, so ReadValue and
// ReadNumber can read both. A bound left out stays an empty optional.
FieldInfo MakeField(const char* name, FieldKind kind, std::optional<double> min = {}, std::optional<double> max = {}) {
  FieldInfo f;
  f.name = name;
  f.kind = kind;
  f.min = min;
  f.max = max;
  return f;
}

const FieldInfo kNameField = MakeField("name", FieldKind::String);
const FieldInfo kTagField = MakeField("tag", FieldKind::String);
const FieldInfo kLayerField = MakeField("layer", FieldKind::Int, 0, 31);
const FieldInfo kActiveField = MakeField("active", FieldKind::Bool);
const FieldInfo kPositionField = MakeField("position", FieldKind::Vec3, -1e6, 1e6);
const FieldInfo kRotationField = MakeField("rotation", FieldKind::Quat);
const FieldInfo kScaleField = MakeField("scale", FieldKind::Vec3, -1e4, 1e4);

// Must stay in step with the keys ApplyObjectKeys and BuildObject read: a key handled there but
// absent here would be applied and also reported as unknown.
constexpr const char* kObjectKeys[] = {"name",  "tag",        "layer",    "active",   "position", "rotation",
                                       "scale", "components", "children", "template", "overrides"};
// The first four keys choose a component and its fields; the others go through ApplyObjectKeys.
// "components" and "children" are absent, so an override cannot add either, and naming one rejects
// the whole override.
constexpr const char* kOverrideKeys[] = {"object", "component", "index",    "fields",   "name", "tag",
                                         "layer",  "active",    "position", "rotation", "scale"};

template <size_t N>
bool OneOf(const std::string& key, const char* const (&keys)[N]) {
  for (const char* k : keys)
    if (key == k) return true;
  return false;
}

template <size_t N>
std::string Listed(const char* const (&keys)[N]) {
  std::string s;
  for (const char* k : keys) s += (s.empty() ? "" : ", ") + std::string(k);
  return s;
}

std::string JoinNames(const std::vector<std::string>& names) {
  std::string s;
  for (const std::string& n : names) s += (s.empty() ? "" : ", ") + n;
  return s;
}

// Every concrete component type, sorted, for hints on an unknown one.
const std::vector<std::string>& ComponentTypeNames() {
  // Kept between calls because the list is used for hints on bad names. Callers get a reference to
  // this static vector, so a later call that finds more types registered rewrites what they hold.
  static std::vector<std::string> names;
  static size_t seen = 0;
  const auto all = TypeRegistry::All();
  if (all.size() != seen) {  // types register on first use, so the list can grow
    seen = all.size();
    names.clear();
    for (const TypeInfo* t : all)
      if (t->isComponent && t->create) names.push_back(t->name);
    std::sort(names.begin(), names.end());
  }
  return names;
}

// Whether the object or one below it has a collider or a body (the physics types live above this
// module, so they are found by name).
bool HasPhysics(const GameObject& g) {
  // A lookup gives null while its type is not registered, and the loop below skips nulls, so a
  // build without physics types gets false. IsA also matches types derived from these three.
  const TypeInfo* collider = TypeRegistry::Find("Collider");
  const TypeInfo* body = TypeRegistry::Find("Rigidbody");
  const TypeInfo* character = TypeRegistry::Find("CharacterController");
  for (size_t c = 0; c < g.componentCount(); ++c) {
    const TypeInfo& t = g.component(c)->GetType();
    for (const TypeInfo* p : {collider, body, character})
      if (p && t.IsA(*p)) return true;
  }
  // Children count because a parent's zero scale flattens them too. Their active flags are not
  // looked at; the caller tests the flag of the top object alone.
  for (size_t i = 0; i < g.childCount(); ++i)
    if (HasPhysics(*g.child(i))) return true;
  return false;
}

template <size_t N>
std::vector<std::string> Names(const char* const (&keys)[N]) {
  return std::vector<std::string>(std::begin(keys), std::end(keys));
}
const std::vector<std::string>& ObjectKeyNames() {
  static const std::vector<std::string> names = Names(kObjectKeys);
  return names;
}
const std::vector<std::string>& OverrideKeyNames() {
  static const std::vector<std::string> names = Names(kOverrideKeys);
  return names;
}

}  // namespace

// Touches only the keys present in `j`, which lets it serve new objects and overrides alike: an
// absent key leaves the object's current value, such as one copied from a template.
void Loader::ApplyObjectKeys(GameObject& g, const Json& j, Cursor& cur) {
  RefScope none;
  // True only if the key is there and reading it added no error. The callers below set the object
  // on true alone, so a bad value is reported and the old one stays; it also lets name and tag
  // share `text`.
  auto read = [&](const FieldInfo& f, void* ptr) -> bool {
    auto it = j.find(f.name);
    if (it == j.end()) return false;
    PointerScope at(cur.pointer, f.name);
    const size_t before = errors_.size();
    FieldCtx ctx{cur, none, nullptr, &f, 0};
    ReadValue(f, ptr, *it, ctx, &f);
    return errors_.size() == before;
  };
  std::string text;
  if (read(kNameField, &text)) g.name = text;
  if (read(kTagField, &text)) g.tag = text;
  int layer = 0;
  if (read(kLayerField, &layer)) g.SetLayer(layer);
  bool active = true;
  if (read(kActiveField, &active)) g.SetActive(active);
  Vec3 v{};
  if (read(kPositionField, &v)) g.transform().SetLocalPosition(v);
  Quat q{1, 0, 0, 0};
  if (read(kRotationField, &q)) g.transform().SetLocalRotation(q);
  // A bare number is shorthand for a uniform scale: "scale": 2 sets Vec3(2.0f). It is held to the
  // same bounds as the three-number form because kScaleField is passed here too.
  if (auto it = j.find("scale"); it != j.end() && it->is_number()) {
    PointerScope at(cur.pointer, "scale");
    double d = 0;
    if (ReadNumber(*it, &kScaleField, false, d, cur)) g.transform().SetLocalScale(Vec3(static_cast<float>(d)));
  } else if (read(kScaleField, &v)) {
    g.transform().SetLocalScale(v);
  }
}

// A bad entry is reported and skipped while the rest are still added, so one load shows the errors
// of the whole list. Entries are added in list order.
void Loader::AddComponents(GameObject& g, const Json& list, Cursor& cur, const RefScope& scope) {
  if (!list.is_array()) return Error(cur, "expected an array of components, got " + DescribeValue(list));
  for (size_t i = 0; i < list.size(); ++i) {
    PointerScope item(cur.pointer, i);
    const Json& c = list[i];
    if (!c.is_object()) {
      Error(cur, "expected a component ({\"type\": ..., fields}), got " + DescribeValue(c));
      continue;
    }
    auto type = c.find("type");
    if (type == c.end() || !type->is_string()) {
      Error(cur, "a component needs a \"type\" (the name of its class)");
      continue;
    }
    const std::string& name = type->get_ref<const std::string&>();
    const TypeInfo* t = TypeRegistry::Find(name);
    // The three refusals share one report at "type". The null test has to come first, as the other
    // two read through `t`.
    std::string problem;
    if (!t)
      problem = "unknown component type '" + name + "'" + Suggest(name, ComponentTypeNames()) +
                " (known component types: " + JoinNames(ComponentTypeNames()) + ")";
    else if (!t->isComponent)
      problem = "'" + name + "' is not a component type";
    else if (!t->create)
      problem = "'" + name + "' is abstract; name one of its concrete types";
    if (!problem.empty()) {
      PointerScope at(cur.pointer, "type");
      Error(cur, problem);
      continue;
    }
    Component* component = g.AddComponent(*t);
    // Queued before the fields are read, so it stays queued even if one of them fails. The scene
    // flag is false inside a template, where a value may still be left for the instances to fill
    // in.
    checks_.push_back({component, cur.file, cur.pointer, &g, scope.scene && !scope.templateRoot, true});
    if (auto en = c.find("enabled"); en != c.end()) {
      PointerScope at(cur.pointer, "enabled");
      if (en->is_boolean())
        component->SetEnabled(en->get<bool>());
      else
        Error(cur, "expected true or false, got " + DescribeValue(*en));
    }
    // "type" and "enabled" are handed over as keys already dealt with here, since they are not
    // fields of the component's class.
    ReadFields(*t, component, c, {"type", "enabled"}, cur, scope, component);
  }
}

// Edits the instance in place, in list order, so for a field set twice the later override wins.
// Runs before the object's own "components" and "children" are added, so it can reach only what
// the template brought.
void Loader::ApplyOverrides(GameObject& instance, const Json& list, Cursor& cur, const RefScope& scope) {
  if (!list.is_array()) return Error(cur, "expected an array of overrides, got " + DescribeValue(list));
  for (size_t i = 0; i < list.size(); ++i) {
    PointerScope item(cur.pointer, i);
    const Json& o = list[i];
    if (!o.is_object()) {
      Error(cur, "expected an override ({\"object\": path, \"component\": type, \"fields\": {...}}), got " +
                     DescribeValue(o));
      continue;
    }
    // Unknown keys are gathered before anything is applied: each one is reported, and a misspelt
    // override changes nothing instead of taking effect by half.
    bool bad = false;
    for (auto it = o.begin(); it != o.end(); ++it)
      if (!OneOf(it.key(), kOverrideKeys)) {
        PointerScope at(cur.pointer, it.key());
        Error(cur, "unknown key '" + it.key() + "' of an override" + Suggest(it.key(), OverrideKeyNames()) +
                       " (expected one of " + Listed(kOverrideKeys) + ")");
        bad = true;
      }
    if (bad) continue;
    GameObject* target = &instance;
    if (auto path = o.find("object"); path != o.end()) {
      PointerScope at(cur.pointer, "object");
      if (!path->is_string()) {
        Error(cur, "expected a path inside the instance, got " + DescribeValue(*path));
        continue;
      }
      const std::string& p = path->get_ref<const std::string&>();
      // A missing, empty or "." path means the instance itself. Otherwise both roots point at the
      // instance, so "Arm/Hand" and "./Arm/Hand" reach the same object and a path cannot start
      // outside it.
      if (!p.empty() && p != ".") {
        RefScope inside;
        inside.templateRoot = &instance;
        inside.localRoot = &instance;
        std::string error;
        target = FindPath(p, inside, error);
        if (!target) {
          Error(cur, error);
          continue;
        }
      }
    }
    // Takes effect at once, a new name included: after an override renames "Gun" to "Rifle", later
    // overrides in the list must say "Rifle" in their paths.
    ApplyObjectKeys(*target, o, cur);
    auto fields = o.find("fields");
    auto type = o.find("component");
    if (type == o.end()) {
      if (fields != o.end()) Error(cur, "\"fields\" needs a \"component\" naming whose fields they are");
      continue;
    }
    Component* component = OverrideTarget(*target, o, cur);
    if (!component || fields == o.end()) continue;
    PointerScope atFields(cur.pointer, "fields");
    if (!fields->is_object()) {
      Error(cur, "expected an object of field values, got " + DescribeValue(*fields));
      continue;
    }
    // A field set again replaces what an earlier value of it queued.
    for (auto it = fields->begin(); it != fields->end(); ++it)
      if (const FieldInfo* f = component->GetType().FindField(it.key()))
        std::erase_if(*batch_, [&](const PendingRef& p) { return p.owner == component && p.top == f; });
    // Reference values use the caller's scope, not `inside`: "./" starts at the instance, while a
    // plain path starts at the scene's roots or at the root of the enclosing template. So an
    // override can point at objects outside the instance.
    ReadFields(component->GetType(), component, *fields, {}, cur, scope, component);
    // Queued while the pointer is at this override's "fields", so a failed check leads there.
    // QueueInstanceChecks finds this entry and does not queue the component a second time.
    checks_.push_back({component, cur.file, cur.pointer, target, scope.scene && !scope.templateRoot, true});
  }
}

void Loader::QueueInstanceChecks(GameObject& g, const Cursor& cur, const std::string& pointer, size_t overridden) {
  // Only the overrides' own checks (queued from `overridden` to here) can name a component of the
  // instance already; each component is met once below. Comparing with every check queued since
  // made a large instance cost the square of its components.
  const size_t overridesEnd = checks_.size();
  QueueInstanceChecks(g, cur, pointer, overridden, overridesEnd);
}

void Loader::QueueInstanceChecks(GameObject& g, const Cursor& cur, const std::string& pointer, size_t overridden,
                                 size_t overridesEnd) {
  for (size_t c = 0; c < g.componentCount(); ++c) {
    const Component* component = g.component(c);
    bool seen = false;
    // With 10 checks queued before the overrides and 2 by them, the range is 10 to 12 and two
    // entries are compared per component, however many this walk appends.
    for (size_t i = overridden; i < overridesEnd && !seen; ++i) seen = checks_[i].component == component;
    // The entry keeps the address of `pointer`, one string for the whole instance, so that string
    // must outlive the queued checks. BuildObject stores it in checkPointers_ for this.
    if (!seen) checks_.push_back({component, cur.file, {}, &g, true, false, &pointer});
  }
  for (size_t i = 0; i < g.childCount(); ++i) QueueInstanceChecks(*g.child(i), cur, pointer, overridden, overridesEnd);
}

// Finds the component an override means, or reports why not and returns null. The caller must have
// found "component" in `o` first, because operator[] on a const Json does not cope with a missing
// key.
Component* Loader::OverrideTarget(GameObject& target, const Json& o, Cursor& cur) {
  const Json& type = o["component"];
  int index = 0;
  if (auto ix = o.find("index"); ix != o.end()) {
    static const FieldInfo kIndex = MakeField("index", FieldKind::Int, 0, {});
    PointerScope at(cur.pointer, "index");
    double d = 0;
    if (!ReadNumber(*ix, &kIndex, true, d, cur)) return nullptr;
    index = static_cast<int>(d);
  }
  PointerScope at(cur.pointer, "component");
  if (!type.is_string()) {
    Error(cur, "expected a component type name, got " + DescribeValue(type));
    return nullptr;
  }
  const TypeInfo* t = TypeRegistry::Find(type.get_ref<const std::string&>());
  if (!t || !t->isComponent) {
    Error(cur, "unknown component type '" + type.get<std::string>() + "'" +
                   Suggest(type.get_ref<const std::string&>(), ComponentTypeNames()));
    return nullptr;
  }
  int seen = 0;
  // `seen` grows only on a type match, derived types included. For components A, B, A with
  // "component": "A" and "index": 1, the first A compares 0 with 1, B is passed over, and the
  // second A compares 1 with 1 and is returned.
  for (size_t c = 0; c < target.componentCount(); ++c)
    if (target.component(c)->GetType().IsA(*t) && seen++ == index) return target.component(c);
  std::vector<std::string> has;
  for (size_t c = 0; c < target.componentCount(); ++c) has.push_back(target.component(c)->GetType().name);
  Error(cur, "'" + target.name + "' has no " + t->name + (index ? " number " + std::to_string(index) : "") +
                 (has.empty() ? " (it has no components)" : " (its components: " + JoinNames(has) + ")"));
  return nullptr;
}

// Turns a template id into its prototype and copies that into `holder`. Templates of this load are
// looked up before the visible assets. On null the caller drops the whole object, with its
// components and children.
GameObject* Loader::Instance(const Json& j, GameObject* parent, Scene& holder, Cursor& cur) {
  PointerScope at(cur.pointer, "template");
  const Json& t = j["template"];
  if (!t.is_string() || t.get_ref<const std::string&>().empty()) {
    Error(cur, "expected a template id, got " + DescribeValue(t));
    return nullptr;
  }
  const std::string& id = t.get_ref<const std::string&>();
  const GameObject* prototype = nullptr;
  if (auto it = templatesById_.find(id); it != templatesById_.end()) {
    TemplateEntry& e = *it->second;
    // Still being built means the id is on templateStack_ and has led back to itself. With A, B, C
    // on the stack and B asked for, the chain starts at B and reads "B -> C -> B"; A merely leads
    // into the cycle.
    if (e.state == TemplateEntry::State::Building) {
      std::string chain;
      bool inCycle = false;
      for (const std::string& s : templateStack_) {
        inCycle = inCycle || s == id;
        if (inCycle) chain += s + " -> ";
      }
      Error(cur, "template cycle: " + chain + id);
      return nullptr;
    }
    // Only a waiting template counts against the limit, since one already built needs no further
    // recursion.
    if (e.state == TemplateEntry::State::Waiting && templateStack_.size() >= kMaxTemplateDepth) {
      std::string chain;
      for (size_t k = 0; k < templateStack_.size(); ++k) {
        // Shortens a long chain to its ends: at 64 entries it prints 0 to 2, then "...", jumps k
        // to 61 and prints 61 to 63.
        if (templateStack_.size() > 6 && k == 3) {
          chain += "... -> ";
          k = templateStack_.size() - 3;
        }
        chain += templateStack_[k] + " -> ";
      }
      Error(cur, "templates are made from one another more than " + std::to_string(kMaxTemplateDepth) +
                     " deep: " + chain + id);
      templateChainTooDeep_ = true;  // one error says it; the rest of the chain is not built
      return nullptr;
    }
    // Templates are built on first use, so their order in the files does not matter. The build
    // changes e.state, hence the separate test after it instead of an else.
    if (e.state == TemplateEntry::State::Waiting) BuildTemplate(e);
    if (e.state != TemplateEntry::State::Built) return nullptr;  // its own errors say why
    prototype = e.shell->prototype.get();
  } else if (auto v = visible_.find(id); v != visible_.end()) {
    const auto* tmpl = dynamic_cast<const Template*>(v->second);
    if (!tmpl) {
      Error(cur, "'" + id + "' is a " + v->second->GetAssetType().name + ", not a template");
      return nullptr;
    }
    prototype = tmpl->prototype.get();
  } else {
    // An id in brokenIds_ yields null without a further error. For other ids the hint draws on
    // both places searched above.
    if (!brokenIds_.count(id)) {
      std::vector<std::string> ids;
      for (const auto& [known, entry] : templatesById_) ids.push_back(known);
      for (const auto& [known, asset] : visible_)
        if (dynamic_cast<const Template*>(asset)) ids.push_back(known);
      const std::string hint = Suggest(id, ids);
      Error(cur, "missing template: no template with id '" + id + "'" +
                     (hint.empty() ? " (is its file listed in \"templates\"?)" : hint));
    }
    return nullptr;
  }
  if (!prototype) return nullptr;
  return holder.Instantiate(*prototype, parent);
}

// `scope` is taken by value, so the roots set here hold for this object and what is below it but
// do not leak to its siblings. The order is fixed: own keys, overrides, instance checks,
// components, children, and last the scale test.
GameObject* Loader::BuildObject(const Json& j, GameObject* parent, Scene& holder, Cursor& cur, RefScope scope,
                                int depth, bool templateRoot) {
  if (!j.is_object()) {
    Error(cur, "expected an object, got " + DescribeValue(j));
    return nullptr;
  }
  if (depth > kMaxDepth) {
    Error(cur, "objects are nested too deeply (more than " + std::to_string(kMaxDepth) + " levels)");
    return nullptr;
  }
  const bool instance = j.contains("template");
  GameObject* g = nullptr;
  if (instance) {
    g = Instance(j, parent, holder, cur);
    if (!g) return nullptr;
    scope.localRoot = g;
  } else {
    if (j.contains("overrides")) {
      PointerScope at(cur.pointer, "overrides");
      Error(cur, "overrides apply to a template instance, and this object has no \"template\"");
    }
    // A template root without a name is called by its id, already while it is read (errors name it).
    g = holder.CreateObject(templateRoot && templateId_ ? *templateId_ : std::string("GameObject"), parent);
  }
  if (templateRoot) {
    scope.templateRoot = g;
    scope.localRoot = g;
  }
  // In a spliced file (a level) "./" starts at the root object it brings, so a copied level keeps
  // working without every path renamed.
  if (scope.spliceRoot) {
    if (!instance) scope.localRoot = g;
    scope.spliceRoot = false;
  }
  // The cursor is shared with the caller, so the outer object is put back on leaving; otherwise
  // errors about the next sibling would name this object.
  const GameObject* outerObject = cur.object;
  struct Restore {
    Cursor& c;
    const GameObject* o;
    ~Restore() { c.object = o; }
  } restore{cur, outerObject};
  cur.object = g;
  ApplyObjectKeys(*g, j, cur);
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    if (OneOf(key, kObjectKeys) || (templateRoot && (key == "id" || key == "include" || key == kSchemaKey))) continue;
    PointerScope at(cur.pointer, key);
    Error(cur, "unknown key '" + key + "' of an object" + Suggest(key, ObjectKeyNames()) + " (expected one of " +
                   Listed(kObjectKeys) + ")");
  }
  // Marks where the overrides' own checks will start, so it must be read before ApplyOverrides
  // runs.
  const size_t overridden = checks_.size();
  if (instance)
    if (auto o = j.find("overrides"); o != j.end()) {
      PointerScope at(cur.pointer, "overrides");
      ApplyOverrides(*g, *o, cur, scope);
    }
  // A placed instance is checked as placed, with the values its overrides left (its template was
  // checked as a template, which may leave values to its instances).
  if (instance && scope.scene && !scope.templateRoot)
    QueueInstanceChecks(*g, cur, checkPointers_.emplace_back(cur.pointer), overridden);
  if (auto c = j.find("components"); c != j.end()) {
    PointerScope at(cur.pointer, "components");
    AddComponents(*g, *c, cur, scope);
  }
  if (auto ch = j.find("children"); ch != j.end()) {
    PointerScope at(cur.pointer, "children");
    BuildObjectList(*ch, g, holder, cur, scope, depth + 1);
  }
  // A hidden effect may start at scale 0 and grow once shown, but a body or a collider that is
  // there from the start scaled to nothing has no extent for the physics to work with.
  const Vec3 s = g->transform().localScale();
  // Tested last because overrides may change the scale, and components and children decide whether
  // there is physics below. The comparison is exact, so a tiny scale passes.
  if ((s.x == 0 || s.y == 0 || s.z == 0) && g->activeSelf() && HasPhysics(*g)) {
    // Without a "scale" key of its own the object got the zero along with its template or from an
    // override, so the error points at "overrides".
    PointerScope at(cur.pointer, j.contains("scale") ? "scale" : "overrides");
    Error(cur, "a scale of 0 flattens this object's colliders to nothing; give it a non-zero scale");
  }
  return g;
}

// Builds the entries in order under `parent`. A failed entry does not stop the ones after it, as
// BuildObject's null is ignored.
void Loader::BuildObjectList(const Json& list, GameObject* parent, Scene& holder, Cursor& cur, const RefScope& scope,
                             int depth) {
  if (!list.is_array()) return Error(cur, "expected an array of objects, got " + DescribeValue(list));
  if (depth > kMaxDepth)
    return Error(cur, "objects are nested too deeply (more than " + std::to_string(kMaxDepth) + " levels)");
  for (size_t i = 0; i < list.size(); ++i) {
    PointerScope item(cur.pointer, i);
    const Json& e = list[i];
    auto inc = e.is_object() ? e.find("include") : e.end();
    // An entry that is not an object also goes to BuildObject, which reports it.
    if (!e.is_object() || inc == e.end()) {
      BuildObject(e, parent, holder, cur, scope, depth, false);
      continue;
    }
    // A splice: the objects of another file, placed here.
    PointerScope at(cur.pointer, "include");
    if (e.size() != 1 || !inc->is_string()) {
      Error(cur, "a splice is {\"include\": \"file.json\"} and nothing else");
      continue;
    }
    // Inside a template that a scene places, templateRoot is set, so both conditions are needed to
    // tell scene objects apart.
    if (!scope.scene || scope.templateRoot) {
      Error(cur, "files can be spliced only into a scene's objects, not into a template");
      continue;
    }
    // Brought to one spelling to match the keys of files_: "levels/../parts/a.json" becomes
    // "parts/a.json". This works on the text alone, without touching the disk.
    const std::string path = std::filesystem::path(inc->get<std::string>()).lexically_normal().generic_string();
    auto f = files_.find(path);
    if (f == files_.end() || !f->second->ok || f->second->placements != 1) continue;  // reported while gathering
    SourceFile& frag = *f->second;
    auto objects = frag.doc().is_object() ? frag.doc().find("objects") : frag.doc().end();
    if (objects == frag.doc().end()) {
      Error(cur, "'" + path + "' has no \"objects\" to place here; list it under \"include\" instead");
      continue;
    }
    // A fresh cursor makes errors name the spliced file and a position within it, while cur.object
    // still names the object around the splice.
    Cursor fc{&frag.path, "/objects", cur.object};
    RefScope inner = scope;
    // Makes each top-level object of the file its own "./" root. `parent` is passed on unchanged,
    // so these objects become siblings of the other entries in this list.
    inner.spliceRoot = true;
    BuildObjectList(*objects, parent, holder, fc, inner, depth + 1);
  }
}

}  // namespace horde::data
