// Which files a load reaches: the scene (or library or template file), what it includes, the
// template files it lists and the files spliced into its objects. Each file is read once per load;
// files an earlier load committed are taken from the catalog instead of being read again, unless
// their objects are needed.
#include <cstring>
#include <filesystem>

#include "platform/data/loader.h"

namespace horde::data {

namespace {

// Runs a load from its first file to the finished result. Gather reads a file and, through
// GatherDataFile, ScanSplices and GatherTemplateObject, the files it names, keyed by normalised
// path so that "a/../b.json" and "b.json" are one file. This only collects asset and template
// entries; Finish then creates, resolves and prepares them, and BuildScene builds objects on top.
// Results stay staged in the loader until Commit moves them to the database and catalog, which
// happens only if no errors were added.
std::string Normalise(const std::string& path) {
  return std::filesystem::path(path).lexically_normal().generic_string();
}

// "templates/zombie.template.json" -> "zombie"
std::string TemplateStem(const std::string& path) {
  std::string name = std::filesystem::path(path).filename().string();
  // ".json" has to come off first for ".template" to be at the end. An extension is removed only
  // from a longer name, so the result is not emptied.
  for (const char* ext : {".json", ".template"})
    if (name.size() > std::strlen(ext) && name.ends_with(ext)) name.resize(name.size() - std::strlen(ext));
  return name;
}

// Roles whose objects are put in a scene. Their files are read even if already committed, and each
// may be placed once per load.
bool IsPlacing(FileRole role) {
  return role == FileRole::Scene || role == FileRole::Fragment;
}

// Files reached through files reached through ...: far more than any real data needs, and few enough
// that reading them (which recurses) cannot run out of stack.
constexpr size_t kMaxIncludeDepth = 64;

// Shortens long chains: with more than six files it shows the first three, "..." and the last
// three. For ten entries, i jumps from 3 to 7, leaving 7, 8 and 9 to print.
std::string Chain(const std::vector<std::string>& stack, const std::string& last) {
  std::string s;
  for (size_t i = 0; i < stack.size(); ++i) {
    if (stack.size() > 6 && i == 3) {
      s += "... -> ";
      i = stack.size() - 3;
    }
    s += stack[i] + " -> ";
  }
  return s + last;
}

// Pops on every way out of Gather, including its early returns, so the stack holds exactly the
// files still being read.
struct StackEntry {
  StackEntry(std::vector<std::string>& stack, const std::string& item) : stack_(stack) { stack_.push_back(item); }
  ~StackEntry() { stack_.pop_back(); }
  std::vector<std::string>& stack_;
};

}  // namespace

// Shared by all loads and not destroyed, so the pointer that detached prototypes keep to their
// scene remains valid.
Scene& PrototypeScene() {
  static Scene* scene = new Scene(nullptr, "templates", -1);  // never live; prototypes keep pointing at it
  return *scene;
}

Loader::Loader(std::string assetsDir, AssetDatabase& db, CatalogState& catalog, DataErrors& errors)
    : assetsDir_(std::move(assetsDir)), db_(db), catalog_(catalog), errors_(errors) {}

Loader::~Loader() = default;

// The path must be in the catalog, as the lookup is used unchecked; Gather calls this only for
// files it has just found there.
void Loader::MakeVisibleFromCatalog(const std::string& path) {
  auto it = catalog_.files.find(path);
  for (const std::string& id : it->second.ids)
    if (const Asset* a = db_.Find(id)) visible_[id] = a;  // a clash names its origin from the catalog
}

// Returns null when the path is refused or the nesting is too deep. A file that cannot be read or
// parsed still comes back, with ok false, so callers must check both. Errors go to the place that
// named the file, if there is one, and otherwise to the file itself. Given text stands in for the
// contents on disk.
SourceFile* Loader::Gather(const std::string& path, FileRole role, const Cursor* from, const std::string* text) {
  const std::string key = Normalise(path);
  // Runs on the normalised path, where inner ".." steps are already folded: "a/../b.json" becomes
  // "b.json" and passes, while "a/../../b.json" becomes "../b.json" and is refused.
  if (path.empty() || std::filesystem::path(key).is_absolute() || key.rfind("..", 0) == 0) {
    if (from)
      Error(*from, "'" + path + "' is not a file path inside the assets folder");
    else
      Error(&path, "", "not a file path inside the assets folder");
    return nullptr;
  }
  // Also ends include cycles, since a file still being read is already listed here. Placing the
  // same file twice is an error, but including it as a library any number of times is fine.
  if (auto it = files_.find(key); it != files_.end()) {
    SourceFile& f = *it->second;
    if (IsPlacing(role) && ++f.placements > 1 && from)
      Error(*from, "'" + key + "' is placed more than once; the objects of a file can be placed only once");
    return &f;
  }
  if (gatherStack_.size() >= kMaxIncludeDepth) {
    const std::string message = "files include one another more than " + std::to_string(kMaxIncludeDepth) +
                                " deep: " + Chain(gatherStack_, key);
    if (from)
      Error(*from, message);
    else
      Error(&path, "", message);
    return nullptr;
  }
  StackEntry reading(gatherStack_, key);
  catalog_.reached.insert(key);
  auto owned = std::make_unique<SourceFile>();
  SourceFile& f = *owned;
  f.path = key;
  // Entered before anything is read, so that a cycle back to this file finds it. The map owns the
  // file through a pointer, which keeps the reference f valid as more files are added.
  files_.emplace(key, std::move(owned));
  order_.push_back(&f);
  if (IsPlacing(role)) f.placements = 1;

  // A file committed by an earlier load is trusted only while every id it defined is still there.
  if (auto c = catalog_.files.find(key); c != catalog_.files.end()) {
    bool whole = true;
    for (const std::string& id : c->second.ids) whole = whole && db_.Find(id) != nullptr;
    if (whole) {
      f.committed = true;
    } else {
      // With some ids gone, the rest are removed too and the file is read as new. Any id left in
      // the database would make ClaimId report the file's own assets as duplicates.
      for (const std::string& id : c->second.ids) db_.Remove(id), catalog_.idOrigin.erase(id);
      catalog_.files.erase(c);
    }
  }
  if (f.committed) MakeVisibleFromCatalog(key);
  // Nothing needs building from such a file, so it is not read. Its recorded dependencies are
  // still walked, which makes their assets visible to this load as well. A placing file goes on to
  // be read, because its objects are needed again.
  if (f.committed && !IsPlacing(role)) {
    f.ok = true;
    f.deps = catalog_.files[key].deps;
    for (const auto& [dep, depRole] : f.deps) Gather(dep, depRole, nullptr);
    return &f;
  }

  std::string& content = f.text;
  std::string readError;
  if (text && text->size() > kMaxDataFileBytes) {
    Error(&f.path, "",
          "is " + std::to_string(text->size()) + " bytes; a data file may be at most " +
              std::to_string(kMaxDataFileBytes) + " bytes");
    return &f;
  }
  if (text) {
    content = *text;
  } else if (!ReadDataFile(assetsDir_ + "/" + key, content, readError)) {
    // Depends on the exact wording of the reader's message; if that changes, missing files get the
    // general error text instead.
    const bool missing = readError == "missing file";
    if (from)
      Error(*from, missing ? "missing file '" + key + "'" : "'" + key + "' " + readError);
    else
      Error(&f.path, "", missing ? "missing file (looked in " + assetsDir_ + ")" : readError);
    return &f;
  }
  // Parsed ahead on a worker, when the launch started that, and used only for the very text read now
  // (a file edited since is parsed again here).
  std::unique_ptr<PrefetchedFile> ahead = !text && catalog_.prefetch && catalog_.prefetch->assetsDir() == assetsDir_
                                              ? catalog_.prefetch->Take(key, content)
                                              : nullptr;
  std::string where, message;
  auto kept = IsPlacing(role) ? catalog_.parsed.find(key) : catalog_.parsed.end();
  // The kept document is used only if the whole text matches, so an edited file is parsed again.
  if (kept != catalog_.parsed.end() && kept->second.text == content) {
    f.parsed = kept->second.doc;
  } else if (ahead) {
    f.parsed = ahead->doc;
    // The file takes its share of the document first; only then may the pointer be moved into the
    // catalog. The freshly parsed case below keeps the same order.
    if (IsPlacing(role)) catalog_.parsed[key] = {content, std::move(ahead->doc)};
  } else {
    auto doc = std::make_shared<Json>();
    if (!ParseJson(content, *doc, where, message)) {
      Error(&f.path, where, message);
      // Marks the error just added, so no other error may be reported between the two lines.
      errors_.back().syntax = true;
      return &f;
    }
    f.parsed = doc;
    if (IsPlacing(role)) catalog_.parsed[key] = {content, std::move(doc)};
  }
  // Means only that the file was read and parsed. It is set before the contents are gathered, and
  // mistakes found there show up in errors_ instead.
  f.ok = true;
  if (role == FileRole::TemplateFile) {
    Cursor cur{&f.path, ""};
    GatherTemplateObject(f, f.doc(), cur, TemplateStem(key));
  } else {
    GatherDataFile(f, role);
  }
  return &f;
}

// Sorts the top-level keys of a scene, fragment or library. Assets are only listed here and are
// created in Finish, when all files are known, so their order across files does not matter for
// references.
void Loader::GatherDataFile(SourceFile& f, FileRole role) {
  Cursor cur{&f.path, ""};
  if (!f.doc().is_object()) {
    Error(cur, "expected an object with \"include\", \"assets\", \"templates\"" +
                   std::string(IsPlacing(role) ? " and \"objects\"" : "") + ", got " + DescribeValue(f.doc()));
    return;
  }
  if (role == FileRole::Library && f.doc().contains("type")) {
    // A file that is one asset (each animation controller has its own file) is included as that asset.
    if (!f.committed) assetEntries_.push_back({&f.doc(), &f.path, cur.pointer});
    return;
  }
  for (auto it = f.doc().begin(); it != f.doc().end(); ++it) {
    const std::string& key = it.key();
    const Json& value = it.value();
    PointerScope at(cur.pointer, key);
    if (key == kSchemaKey) continue;  // names the schema for editors; the game has no use for it
    if (key == "include" || key == "templates" || key == "assets") {
      if (!value.is_array()) {
        Error(cur, "expected an array, got " + DescribeValue(value));
        continue;
      }
    }
    if (key == "include") {
      for (size_t i = 0; i < value.size(); ++i) {
        PointerScope item(cur.pointer, i);
        if (!value[i].is_string()) {
          Error(cur, "expected a file path, got " + DescribeValue(value[i]));
          continue;
        }
        const std::string& dep = value[i].get_ref<const std::string&>();
        SourceFile* d = Gather(dep, FileRole::Library, &cur);
        if (!d) continue;
        // Dependencies are recorded under the normalised path, the key by which a later load finds
        // them in the catalog.
        f.deps.emplace_back(d->path, FileRole::Library);
        if (d->ok && d->doc().is_object() && d->doc().contains("objects"))
          Error(cur, "'" + dep + "' has objects; place them with {\"include\": \"" + dep +
                         "\"} in an \"objects\" or \"children\" list instead");
      }
    } else if (key == "templates") {
      for (size_t i = 0; i < value.size(); ++i) {
        PointerScope item(cur.pointer, i);
        if (value[i].is_string()) {
          if (SourceFile* d = Gather(value[i].get<std::string>(), FileRole::TemplateFile, &cur))
            f.deps.emplace_back(d->path, FileRole::TemplateFile);
        } else if (value[i].is_object()) {
          // An inline template has no file name to fall back on, so the empty default makes its
          // own "id" required.
          GatherTemplateObject(f, value[i], cur, "");
        } else {
          Error(cur, "expected a template file path or a template object, got " + DescribeValue(value[i]));
        }
      }
    } else if (key == "assets") {
      // The assets of a committed file are already in the database; listing them again would
      // report each as a duplicate.
      if (f.committed) continue;
      for (size_t i = 0; i < value.size(); ++i) {
        PointerScope item(cur.pointer, i);
        assetEntries_.push_back({&value[i], &f.path, cur.pointer});
      }
    } else if (key == "objects" && IsPlacing(role)) {
      // Spliced files are read now, ahead of building, so that their assets and templates take
      // part in Finish with the others.
      ScanSplices(f, value, cur, 0);
    } else if (key == "objects") {
      // An including file says where the objects should have gone; a library loaded on its own says it here.
      if (order_.front() == &f) Error(cur, "objects belong in a scene file or in a file spliced into one");
    } else {
      Error(cur, "unknown key '" + key + "' (expected include, assets, templates" +
                     std::string(IsPlacing(role) ? ", objects)" : ")"));
    }
  }
}

// Walks the object tree for entries that are exactly {"include": path}, going down through
// "children". Entries of other shapes are passed over without an error.
void Loader::ScanSplices(SourceFile& f, const Json& list, Cursor& cur, int depth) {
  if (!list.is_array() || depth > 128) return;  // the builder reports both
  for (size_t i = 0; i < list.size(); ++i) {
    const Json& e = list[i];
    if (!e.is_object()) continue;
    PointerScope item(cur.pointer, i);
    if (auto inc = e.find("include"); inc != e.end() && inc->is_string() && e.size() == 1) {
      PointerScope at(cur.pointer, "include");
      Gather(inc->get<std::string>(), FileRole::Fragment, &cur);
    } else if (auto ch = e.find("children"); ch != e.end()) {
      PointerScope at(cur.pointer, "children");
      ScanSplices(f, *ch, cur, depth + 1);
    }
  }
}

// An "id" in the JSON wins over the default taken from the file name. The template's includes are
// gathered even if its file is committed, so that what they define is visible.
void Loader::GatherTemplateObject(SourceFile& f, const Json& j, Cursor& cur, const std::string& defaultId) {
  if (!j.is_object()) {
    Error(cur, "expected a template (an object with an \"id\"), got " + DescribeValue(j));
    return;
  }
  std::string id = defaultId;
  if (auto it = j.find("id"); it != j.end()) {
    PointerScope at(cur.pointer, "id");
    if (!it->is_string() || it->get_ref<const std::string&>().empty()) {
      Error(cur, "expected a template id (a non-empty string), got " + DescribeValue(*it));
      return;
    }
    id = it->get<std::string>();
  }
  if (id.empty()) {
    Error(cur, "a template needs an \"id\"");
    return;
  }
  if (auto inc = j.find("include"); inc != j.end()) {
    PointerScope at(cur.pointer, "include");
    if (!inc->is_array()) {
      Error(cur, "expected an array of file paths, got " + DescribeValue(*inc));
    } else {
      for (size_t i = 0; i < inc->size(); ++i) {
        PointerScope item(cur.pointer, i);
        const Json& p = (*inc)[i];
        if (!p.is_string()) {
          Error(cur, "expected a file path, got " + DescribeValue(p));
          continue;
        }
        if (SourceFile* d = Gather(p.get<std::string>(), FileRole::Library, &cur))
          f.deps.emplace_back(d->path, FileRole::Library);
      }
    }
  }
  // The committed test must come first: ClaimId would find the template already in the database
  // and report a duplicate.
  if (f.committed || !ClaimId(id, cur)) return;
  // An empty template is registered under its id straight away, so references to it can be
  // resolved before BuildTemplate fills in the prototype. The entry's raw pointer stays good
  // because moving the owning pointer into staged_ does not move the template itself.
  auto shell = std::make_unique<Template>();
  shell->id = id;
  auto entry = std::make_unique<TemplateEntry>();
  entry->id = id;
  entry->json = &j;
  entry->file = &f.path;
  entry->pointer = cur.pointer;
  entry->shell = shell.get();
  visible_[id] = shell.get();
  templatesById_[id] = entry.get();
  staged_.push_back(std::move(shell));
  templateEntries_.push_back(std::move(entry));
}

// An id must be new to this load, to what the load can see and to the whole database. On success
// it is also noted on its file, which is how Commit knows what the file defined and how a later
// load can tell whether all of it is still there.
bool Loader::ClaimId(const std::string& id, const Cursor& cur) {
  const std::string here = *cur.file + (cur.pointer.empty() ? "" : " at " + cur.pointer);
  auto seen = origin_.find(id);
  if (seen != origin_.end() || visible_.count(id) || db_.Find(id)) {
    std::string first = seen != origin_.end() ? seen->second : catalog_.idOrigin[id];
    Error(cur, "duplicate id '" + id + "': already defined" + (first.empty() ? std::string() : " in " + first));
    return false;
  }
  origin_[id] = here;
  if (auto f = files_.find(*cur.file); f != files_.end()) f->second->ids.push_back(id);
  return true;
}

// The order matters: all assets are created before references are resolved, and resolved before
// they are prepared, so Prepare sees filled fields. Some preparing may still be running on return
// and its failures are not yet counted, so callers must call JoinPrepares before trusting the
// error count.
bool Loader::Finish() {
  const size_t before = errors_.size();
  std::vector<PendingRef> batch;
  // Points at a local list, so it must be cleared before returning. BuildTemplate puts its own
  // list in place for a while and then restores this one.
  batch_ = &batch;
  for (const AssetEntry& e : assetEntries_) StageAsset(e);
  ResolveAll(batch);
  PrepareAssets();
  for (auto& t : templateEntries_)
    if (t->state == TemplateEntry::State::Waiting) BuildTemplate(*t);
  batch_ = nullptr;
  return errors_.size() == before;
}

// Must run only after JoinPrepares and a clean error count, since it gives the staged assets away.
void Loader::Commit() {
  for (auto& a : staged_) {
    // Copied out first, because the asset is moved into the database before the id is used again.
    const std::string id = a->id;
    if (!db_.Add(std::move(a))) errors_.push_back({"", "", "internal: id '" + id + "' was taken during the load"});
    catalog_.idOrigin[id] = origin_[id];
  }
  staged_.clear();
  for (SourceFile* f : order_) {
    // Files that were already committed keep their entry, and unreadable ones get none, so a later
    // load tries them again.
    if (f->committed || !f->ok) continue;
    CommittedFile& c = catalog_.files[f->path];
    c.ids = f->ids;
    c.deps = f->deps;
  }
}

bool Loader::LoadFile(const std::string& file, FileRole role) {
  Template::StaticType();
  const size_t before = errors_.size();
  // The result can be ignored: failures are in errors_, and Finish still runs so that mistakes in
  // the files that were read are reported too.
  Gather(file, role, nullptr);
  Finish();
  JoinPrepares();
  if (errors_.size() != before) {
    AddLines(before);
    return false;
  }
  Commit();
  return true;
}

// Builds into a temporary scene with the target's engine, name and index, so the target changes
// only when everything has succeeded.
bool Loader::LoadScene(Scene& target, const std::string& file, const std::string* text) {
  Scene stage(target.engine(), target.name(), target.buildIndex());
  if (!BuildScene(stage, file, text)) return false;
  HandOver(stage, target);
  return true;
}

bool Loader::BuildScene(Scene& stage, const std::string& file, const std::string* text) {
  Template::StaticType();
  const size_t before = errors_.size();
  SourceFile* f = Gather(file, FileRole::Scene, nullptr, text);
  Finish();
  if (!f || !f->ok) {
    // Needed on this early way out too: workers may still be preparing assets and writing into the
    // loader.
    JoinPrepares();
    AddLines(before);
    return false;
  }

  // Built apart and moved in only when complete, so a failed load leaves the target untouched.
  std::vector<PendingRef> batch;
  // A new list, since the one used by Finish is gone and batch_ is null by now.
  batch_ = &batch;
  RefScope scope;
  scope.scene = &stage;
  Cursor cur{&f->path, ""};
  if (f->doc().is_object())
    if (auto objects = f->doc().find("objects"); objects != f->doc().end()) {
      PointerScope at(cur.pointer, "objects");
      BuildObjectList(*objects, nullptr, stage, cur, scope, 0);
    }
  // Resolved after the whole tree is built, so a path may name an object that comes later in the
  // file. The checks follow and see filled references; joining comes last, before the count, as it
  // can add errors of its own.
  ResolveAll(batch);
  batch_ = nullptr;
  RunChecks(0);
  JoinPrepares();
  if (errors_.size() != before) {
    AddLines(before);
    return false;
  }
  return true;
}

// Call only after BuildScene has returned true. The assets are committed first, so they are in the
// database before the objects that use them enter the target.
void Loader::HandOver(Scene& stage, Scene& target) {
  Commit();
  std::vector<std::unique_ptr<GameObject>> roots;
  roots.reserve(stage.rootCount());
  while (stage.rootCount() > 0) roots.push_back(stage.DetachRoot(stage.root(stage.rootCount() - 1)));
  // The roots were taken from the end, so going backwards restores their order: A, B, C is
  // detached as C, B, A and adopted as A, B, C.
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) target.AdoptRoot(std::move(*it));
}

}  // namespace horde::data
