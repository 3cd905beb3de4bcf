#pragma once
// Private to the data module: one load of scene data. A load reads the files a scene (or a library
// or template file) reaches, stages their assets and templates, builds objects into a staging scene,
// resolves every reference once everything exists, and only then hands the result over: a load with
// any error leaves the asset database and the target scene as they were.
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/asset_database.h"
#include "platform/core/scene.h"
#include "platform/data/data_error.h"
#include "platform/data/data_prefetch.h"
#include "platform/data/json_text.h"
#include "platform/data/worker_threads.h"

namespace horde::data {

// What a file is to the load that reached it.
enum class FileRole { Scene, Fragment, Library, TemplateFile };

// What earlier loads committed, per file: the ids it defined and the files it reaches.
struct CommittedFile {
  std::vector<std::string> ids;
  std::vector<std::pair<std::string, FileRole>> deps;
};

// A placing file's text as last read and its document: a scene is read again at every level change,
// and an unchanged text need not be parsed again.
struct ParsedText {
  std::string text;
  std::shared_ptr<const Json> doc;
};

struct CatalogState {
  std::map<std::string, CommittedFile, std::less<>> files;
  std::map<std::string, ParsedText, std::less<>> parsed;     // placing files only
  std::map<std::string, std::string, std::less<>> idOrigin;  // id -> "file at /pointer"
  std::set<std::string, std::less<>> reached;                // every file any load has read
  std::shared_ptr<DataPrefetch> prefetch;                    // files read ahead, if any
};

// What references resolve against.
struct RefScope {
  Scene* scene = nullptr;              // paths from the roots of this scene
  GameObject* templateRoot = nullptr;  // set inside a template: paths start from this object
  GameObject* localRoot = nullptr;     // what "./" means: the template, instance or spliced file's root
  bool spliceRoot = false;             // the next object built is a root of a spliced file
  bool inAsset = false;                // assets cannot refer to objects
};

struct Cursor {
  const std::string* file = nullptr;
  std::string pointer;
  const GameObject* object = nullptr;  // the object being read, named in errors
};

// A component read from a file, checked by its own rule once its references are resolved.
struct PendingCheck {
  const Component* component = nullptr;
  const std::string* file = nullptr;
  std::string pointer;  // of the component's fields, or of the template instance it came with
  const GameObject* object = nullptr;
  bool placed = false;     // in a scene, not in a template
  bool fieldsHere = true;  // `pointer` holds the fields (false: an instance, fields from its template)
  // An instance's components all share the instance's pointer: kept once by the loader, not copied
  // per component (a level has thousands).
  const std::string* sharedPointer = nullptr;
  const std::string& where() const { return sharedPointer ? *sharedPointer : pointer; }
};

// A reference read from a file, resolved after everything it could point at exists.
struct PendingRef {
  const FieldInfo* field = nullptr;  // an ObjectRef, ComponentRef or AssetRef field (or list element)
  void* target = nullptr;            // the field's storage
  const Json* value = nullptr;
  const TypeInfo* componentType = nullptr;  // a component reference that names its type
  const std::string* file = nullptr;
  std::string pointer;
  RefScope scope;
  const void* owner = nullptr;     // the component or asset holding the field
  const FieldInfo* top = nullptr;  // its top-level field (an override replaces what it queued)
  const GameObject* object = nullptr;
};

struct SourceFile {
  std::string path;
  std::shared_ptr<const Json> parsed;  // null until read and parsed
  const Json& doc() const {
    static const Json kNone;
    return parsed ? *parsed : kNone;
  }
  std::string text;              // kept to find the line of an error's JSON pointer
  bool ok = false;               // read and parsed
  bool committed = false;        // an earlier load committed its assets and templates
  int placements = 0;            // times its objects were placed (a scene, or a splice)
  std::vector<std::string> ids;  // asset and template ids it defines
  std::vector<std::pair<std::string, FileRole>> deps;
};

struct AssetEntry {
  const Json* json = nullptr;
  const std::string* file = nullptr;
  std::string pointer;
};

struct TemplateEntry {
  enum class State { Waiting, Building, Built, Failed };
  std::string id;
  const Json* json = nullptr;
  const std::string* file = nullptr;
  std::string pointer;
  Template* shell = nullptr;  // staged, owned by Loader::staged_
  State state = State::Waiting;
};

class Loader {
 public:
  Loader(std::string assetsDir, AssetDatabase& db, CatalogState& catalog, DataErrors& errors);
  ~Loader();

  // `text`, when given, stands for the scene file's contents (tests, the fuzzer).
  bool LoadScene(Scene& target, const std::string& file, const std::string* text = nullptr);
  // LoadScene in two steps: everything but the hand-over into `stage` (a scene like the target, not
  // live), false with the errors said; then, after a good build only, the assets and templates into
  // the database and the objects into `target`.
  bool BuildScene(Scene& stage, const std::string& file, const std::string* text = nullptr);
  void HandOver(Scene& stage, Scene& target);
  bool LoadFile(const std::string& file, FileRole role);

 private:
  // ---- files (loader_files.cpp) ----
  SourceFile* Gather(const std::string& path, FileRole role, const Cursor* from, const std::string* text = nullptr);
  void GatherDataFile(SourceFile& f, FileRole role);
  void GatherTemplateObject(SourceFile& f, const Json& j, Cursor& cur, const std::string& defaultId);
  void ScanSplices(SourceFile& f, const Json& list, Cursor& cur, int depth);
  void MakeVisibleFromCatalog(const std::string& path);
  bool Finish();  // stage, prepare, build templates; true when no error so far
  void Commit();

  // ---- assets and templates (loader_assets.cpp) ----
  void StageAsset(const AssetEntry& e);
  bool ClaimId(const std::string& id, const Cursor& cur);
  void PrepareAssets();  // started; JoinPrepares finishes it
  void JoinPrepares();
  void BuildTemplate(TemplateEntry& t);

  // ---- objects (loader_objects.cpp) ----
  void BuildObjectList(const Json& list, GameObject* parent, Scene& holder, Cursor& cur, const RefScope& scope,
                       int depth);
  GameObject* BuildObject(const Json& j, GameObject* parent, Scene& holder, Cursor& cur, RefScope scope, int depth,
                          bool templateRoot);
  GameObject* Instance(const Json& j, GameObject* parent, Scene& holder, Cursor& cur);
  void ApplyObjectKeys(GameObject& g, const Json& j, Cursor& cur);
  void AddComponents(GameObject& g, const Json& list, Cursor& cur, const RefScope& scope);
  void ApplyOverrides(GameObject& instance, const Json& list, Cursor& cur, const RefScope& scope);
  Component* OverrideTarget(GameObject& target, const Json& override, Cursor& cur);
  void QueueInstanceChecks(GameObject& g, const Cursor& cur, const std::string& pointer, size_t overridden);
  void QueueInstanceChecks(GameObject& g, const Cursor& cur, const std::string& pointer, size_t overridden,
                           size_t overridesEnd);

  // ---- fields (loader_fields.cpp) ----
  struct FieldCtx {
    Cursor& cur;
    const RefScope& scope;
    const void* owner;
    const FieldInfo* top;
    int depth;
  };
  void ReadFields(const TypeInfo& type, void* object, const Json& obj, std::initializer_list<const char*> reserved,
                  Cursor& cur, const RefScope& scope, const void* owner, int depth = 0);
  void ReadValue(const FieldInfo& f, void* ptr, const Json& v, FieldCtx& ctx, const FieldInfo* rangeOf);
  bool ReadNumber(const Json& v, const FieldInfo* range, bool integer, double& out, Cursor& cur);
  void Queue(const FieldInfo& f, void* ptr, const Json& v, FieldCtx& ctx, const TypeInfo* componentType);

  // ---- references (loader_refs.cpp) ----
  void ResolveAll(std::vector<PendingRef>& batch);
  void Resolve(const PendingRef& p);
  GameObject* FindPath(std::string_view path, const RefScope& scope, std::string& error) const;

  void Error(const Cursor& cur, std::string message);
  void Error(const std::string* file, const std::string& where, std::string message,
             const GameObject* object = nullptr);
  // Runs the components' own checks queued since `from`, then forgets them.
  void RunChecks(size_t from);
  // Adds the line of each error's pointer, for the errors from `from` on.
  void AddLines(size_t from);
  // " (did you mean 'x'?)" when one of `names` is close to `name`, else "".
  static std::string Suggest(std::string_view name, const std::vector<std::string>& names);

  std::string assetsDir_;
  AssetDatabase& db_;
  CatalogState& catalog_;
  DataErrors& errors_;

  std::map<std::string, std::unique_ptr<SourceFile>, std::less<>> files_;
  std::vector<SourceFile*> order_;  // files in the order they were reached
  std::vector<AssetEntry> assetEntries_;
  std::vector<std::unique_ptr<TemplateEntry>> templateEntries_;
  std::unordered_map<std::string, TemplateEntry*> templatesById_;
  std::vector<std::string> templateStack_;  // ids being built, for the cycle message
  std::vector<std::string> gatherStack_;    // files being read, for the include-chain message
  std::vector<PendingCheck> checks_;
  std::deque<std::string> checkPointers_;  // the shared pointers of queued instance checks
  bool templateChainTooDeep_ = false;
  const std::string* templateId_ = nullptr;  // of the template whose root is being built

  std::vector<std::unique_ptr<Asset>> staged_;
  std::vector<std::pair<Asset*, AssetEntry>> prepareList_;
  std::unordered_map<std::string, const Asset*> visible_;  // every id this load may use
  std::unordered_map<std::string, std::string> origin_;    // id -> "file at /pointer"
  std::unordered_map<std::string, bool> brokenIds_;        // defined, but failed: no cascade
  std::vector<PendingRef>* batch_ = nullptr;               // where references go while building

  // Assets being prepared while the load goes on (PrepareAssets), what each said, and where in
  // `errors_` their errors go. Last, so that the workers are done before anything here goes.
  std::vector<std::pair<Asset*, AssetEntry>> preparing_;
  std::vector<std::string> prepareMessages_;
  std::vector<char> prepareUsable_;
  size_t prepareErrorsAt_ = 0;
  WorkerBatch prepareBatch_;
};

// The never-live scene that template prototypes are built in (and whose pointer they keep).
Scene& PrototypeScene();

}  // namespace horde::data
