// Resolving references once the scene (or template) is complete, so order in a file never matters.
// Paths name objects from the scene's roots, or from the template root inside a template; "./" starts
// at the template or instance root, or at the root object of a spliced file. Every name along a referenced path must be
// unique among its siblings, so a reference cannot silently pick the wrong one of two.
#include "platform/data/loader.h"

namespace horde::data {

namespace {

std::string Quoted(std::string_view s) {
  return "'" + std::string(s) + "'";
}

// Children of `parent` (or the roots of `scene` when parent is null) named `name`.
GameObject* Child(const Scene* scene, const GameObject* parent, std::string_view name, int& matches) {
  GameObject* found = nullptr;
  matches = 0;
  const size_t n = parent ? parent->childCount() : scene->rootCount();
  for (size_t i = 0; i < n; ++i) {
    GameObject* c = parent ? parent->child(i) : scene->root(i);
    if (c->name == name) {
      if (!found) found = c;
      ++matches;
    }
  }
  return found;
}

std::string_view PathOf(const Json& v) {
  const Json& s = v.is_object() ? v["object"] : v;
  return s.get_ref<const std::string&>();
}

}  // namespace

GameObject* Loader::FindPath(std::string_view path, const RefScope& scope, std::string& error) const {
  GameObject* cur = nullptr;
  // What has been walked so far is named only in errors, so it is kept as pieces of the path (a
  // level resolves thousands of paths): `base` and the part of the path after it up to `walkedEnd`.
  std::string_view base;
  std::string_view rest = path;
  if (rest == "." || rest.rfind("./", 0) == 0) {
    if (!scope.localRoot) {
      error = "the path " + Quoted(path) +
              " starts with './', which only means something inside a template, on a template "
              "instance or in a spliced file";
      return nullptr;
    }
    cur = scope.localRoot;
    base = ".";
    rest = rest.size() > 2 ? rest.substr(2) : std::string_view{};
    if (rest.empty()) return cur;
  } else if (scope.templateRoot) {
    cur = scope.templateRoot;
    base = cur->name;
  }
  if (rest.empty()) {
    error = "an empty object path (inside a template, \".\" is the template root)";
    return nullptr;
  }
  const std::string_view steps = rest;
  size_t walkedEnd = 0;
  auto walked = [&] {
    const std::string_view done = steps.substr(0, walkedEnd);
    if (base.empty()) return std::string(done);
    return done.empty() ? std::string(base) : std::string(base) + "/" + std::string(done);
  };
  while (!rest.empty()) {
    const size_t slash = rest.find('/');
    const std::string_view name = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    if (name.empty() || (slash != std::string_view::npos && rest.empty())) {
      error = "the path " + Quoted(path) + " has an empty name in it";
      return nullptr;
    }
    if (!cur && !scope.scene) {
      error = "no scene to look up " + Quoted(path) + " in";
      return nullptr;
    }
    int matches = 0;
    GameObject* next = Child(scope.scene, cur, name, matches);
    auto where = [&] { return cur ? "under " + Quoted(walked()) : std::string("at the scene root"); };
    if (!next) {
      std::vector<std::string> names;
      const size_t n = cur ? cur->childCount() : scope.scene->rootCount();
      for (size_t i = 0; i < n; ++i) names.push_back(cur ? cur->child(i)->name : scope.scene->root(i)->name);
      error =
          "missing object " + Quoted(path) + ": no object named " + Quoted(name) + " " + where() + Suggest(name, names);
      return nullptr;
    }
    if (matches > 1) {
      error = "ambiguous path " + Quoted(path) + ": " + std::to_string(matches) + " objects are named " + Quoted(name) +
              " " + where() + "; give them different names";
      return nullptr;
    }
    walkedEnd = static_cast<size_t>(name.data() + name.size() - steps.data());
    cur = next;
  }
  return cur;
}

void Loader::Resolve(const PendingRef& p) {
  const FieldInfo& f = *p.field;
  std::string error;
  switch (f.kind) {
    case FieldKind::ObjectRef: {
      GameObject* g = FindPath(PathOf(*p.value), p.scope, error);
      if (!g) return Error(p.file, p.pointer, error, p.object);
      *static_cast<Handle<GameObject>*>(p.target) = Handle<GameObject>(g);
      return;
    }
    case FieldKind::ComponentRef: {
      const std::string_view path = PathOf(*p.value);
      GameObject* g = FindPath(path, p.scope, error);
      if (!g) return Error(p.file, p.pointer, error, p.object);
      const TypeInfo& wanted = p.componentType ? *p.componentType : *f.targetType;
      for (size_t i = 0; i < g->componentCount(); ++i) {
        Component* c = g->component(i);
        if (c->GetType().IsA(wanted) && f.accepts(c)) {
          f.setComponent(p.target, c);
          return;
        }
      }
      return Error(p.file, p.pointer, "missing component: '" + std::string(path) + "' has no " + wanted.name, p.object);
    }
    case FieldKind::AssetRef: {
      const std::string& id = p.value->get_ref<const std::string&>();
      auto it = visible_.find(id);
      const Asset* asset = it != visible_.end() ? it->second : nullptr;
      // Assets that code makes at start (the interface icons) come from no file: every file sees them.
      if (!asset && !catalog_.idOrigin.count(id)) asset = db_.Find(id);
      if (!asset) {
        if (!brokenIds_.count(id)) {
          std::vector<std::string> ids;
          for (const auto& [known, a] : visible_)
            if (a->GetAssetType().IsA(*f.targetType)) ids.push_back(known);
          const std::string hint = Suggest(id, ids);
          Error(p.file, p.pointer,
                "missing " + f.assetKind + ": no asset or template with id '" + id + "'" +
                    (hint.empty() ? " (is its file included?)" : hint),
                p.object);
        }
        return;
      }
      const TypeInfo& kind = asset->GetAssetType();
      if (!kind.IsA(*f.targetType))
        return Error(p.file, p.pointer, "'" + id + "' is a " + kind.name + ", expected a " + f.assetKind, p.object);
      f.setAsset(p.target, asset);
      return;
    }
    default:
      return;
  }
}

void Loader::ResolveAll(std::vector<PendingRef>& batch) {
  for (const PendingRef& p : batch) Resolve(p);
  batch.clear();
}

}  // namespace horde::data
