// Assets by id, made generically from their reflected type, and template prototypes.
#include "platform/data/loader.h"
#include "platform/data/worker_threads.h"

namespace horde::data {

void Loader::StageAsset(const AssetEntry& e) {
  Cursor cur{e.file, e.pointer};
  const Json& j = *e.json;
  if (!j.is_object()) {
    Error(cur, "expected an asset ({\"type\": ..., \"id\": ..., fields}), got " + DescribeValue(j));
    return;
  }
  auto type = j.find("type");
  auto idv = j.find("id");
  std::string id;
  if (idv == j.end() || !idv->is_string() || idv->get_ref<const std::string&>().empty()) {
    PointerScope at(cur.pointer, "id");
    Error(cur, "an asset needs an \"id\" (a non-empty string)" +
                   (idv == j.end() ? std::string() : ", got " + DescribeValue(*idv)));
    return;
  }
  id = idv->get<std::string>();
  if (type == j.end() || !type->is_string()) {
    PointerScope at(cur.pointer, "type");
    Error(cur, "asset '" + id + "' needs a \"type\" (the name of its asset type)");
    brokenIds_[id] = true;
    return;
  }
  const std::string& typeName = type->get_ref<const std::string&>();
  const TypeInfo* t = TypeRegistry::Find(typeName);
  std::string problem;
  if (!t)
    problem = "unknown asset type '" + typeName + "'";
  else if (t == &Template::StaticType())
    problem = "templates go in a \"templates\" list, not in \"assets\"";
  else if (!t->asAsset)
    problem = "'" + typeName + "' is not an asset type";
  else if (!t->create)
    problem = "'" + typeName + "' is abstract; name one of its concrete types";
  if (!problem.empty()) {
    PointerScope at(cur.pointer, "type");
    Error(cur, problem);
    brokenIds_[id] = true;
    return;
  }
  if (!ClaimId(id, cur)) return;
  void* object = t->create();
  Asset* asset = t->asAsset(object);
  staged_.emplace_back(asset);
  asset->id = id;
  visible_[id] = asset;
  const size_t before = errors_.size();
  RefScope scope;
  scope.inAsset = true;
  ReadFields(*t, object, j, {"type", "id", kSchemaKey}, cur, scope, object);
  if (errors_.size() == before) prepareList_.emplace_back(asset, e);
}

void Loader::PrepareAssets() {
  JoinPrepares();
  // Assets that prepare only themselves (sounds read from the cache or synthesised, meshes built from
  // their parts) are prepared on worker threads while the load goes on building templates and
  // objects, which never look at what preparing makes: the sounds alone were a quarter of a cold
  // load. The others are prepared here at once, as before. Errors are said in file order at the
  // place they always had, once the workers are done (JoinPrepares).
  preparing_ = std::move(prepareList_);
  prepareList_.clear();
  const size_t count = preparing_.size();
  prepareMessages_.assign(count, std::string());
  prepareUsable_.assign(count, 1);
  prepareErrorsAt_ = errors_.size();
  std::vector<size_t> anywhere;
  for (size_t i = 0; i < count; ++i)
    if (preparing_[i].first->PreparesOnAnyThread()) anywhere.push_back(i);
  prepareBatch_.Start(anywhere.size(), [this, anywhere](size_t k) {
    const size_t i = anywhere[k];
    prepareUsable_[i] = preparing_[i].first->Prepare(prepareMessages_[i]);
  });
  for (size_t i = 0; i < count; ++i)
    if (!preparing_[i].first->PreparesOnAnyThread())
      prepareUsable_[i] = preparing_[i].first->Prepare(prepareMessages_[i]);
}

void Loader::JoinPrepares() {
  prepareBatch_.Join();
  if (preparing_.empty()) return;
  // Said where they would have been said had every asset been prepared in line.
  DataErrors later(errors_.begin() + static_cast<std::ptrdiff_t>(prepareErrorsAt_), errors_.end());
  errors_.resize(prepareErrorsAt_);
  for (size_t i = 0; i < preparing_.size(); ++i) {
    if (prepareUsable_[i]) continue;
    const Asset* asset = preparing_[i].first;
    const AssetEntry& e = preparing_[i].second;
    Error(e.file, e.pointer,
          asset->GetAssetType().name + " '" + asset->id +
              "' is not usable: " + (prepareMessages_[i].empty() ? "rejected" : prepareMessages_[i]));
  }
  errors_.insert(errors_.end(), std::make_move_iterator(later.begin()), std::make_move_iterator(later.end()));
  preparing_.clear();
}

void Loader::BuildTemplate(TemplateEntry& t) {
  if (templateChainTooDeep_) {
    t.state = TemplateEntry::State::Failed;
    brokenIds_[t.id] = true;
    return;
  }
  t.state = TemplateEntry::State::Building;
  templateStack_.push_back(t.id);
  const size_t before = errors_.size();
  const size_t checksFrom = checks_.size();
  Scene& holder = PrototypeScene();
  std::vector<PendingRef> batch;
  std::vector<PendingRef>* outer = batch_;
  batch_ = &batch;
  Cursor cur{t.file, t.pointer};
  const std::string* outerId = templateId_;
  templateId_ = &t.id;
  GameObject* root = BuildObject(*t.json, nullptr, holder, cur, RefScope{}, 0, true);
  templateId_ = outerId;
  if (root && !t.json->contains("name") && !t.json->contains("template")) root->name = t.id;
  ResolveAll(batch);
  RunChecks(checksFrom);
  batch_ = outer;
  templateStack_.pop_back();
  std::unique_ptr<GameObject> prototype = root ? holder.DetachRoot(root) : nullptr;
  if (errors_.size() != before || !prototype) {
    t.state = TemplateEntry::State::Failed;
    brokenIds_[t.id] = true;
    return;
  }
  t.shell->prototype = std::move(prototype);
  t.state = TemplateEntry::State::Built;
}

}  // namespace horde::data
