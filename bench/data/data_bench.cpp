// Scene data costs: loading a scene the size of the full game (~3000 objects, ~6000 components, with
// references and assets), and copying a 20-object template into a live scene.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/data/data_catalog.h"
#include "platform/data/json_text.h"

namespace horde::bench {

// Times the way from scene text to live objects, and from a loaded template to copies of it. The
// three types here supply the fields and references that Body writes into generated JSON.
// LargeScene, FlatObjects and TwentyObjectTemplate produce text in memory, which the benchmarks
// either only parse or pass to DataCatalog::LoadSceneText. Register has to run before a load,
// since the text refers to the types by name. Teardown is kept outside the timed part, and a load
// that fails ends its benchmark with the error text.
class BenchCurve : public Asset {
  HORDE_ASSET(BenchCurve)
 public:
  std::vector<float> keys;
};
HORDE_DEFINE_STRUCT(BenchCurve)
void BenchCurve::Describe(TypeBuilder<BenchCurve>& b) {
  b.Field("keys", &BenchCurve::keys);
}

// Field mix of a typical game component: numbers, a vector, a string, references of each kind.
class BenchBody : public Component {
  HORDE_COMPONENT(BenchBody, Component)
 public:
  float Health = 100;
  int Coins = 5;
  Vec3 Offset{0, 0, 0};
  std::string Label;
  Handle<GameObject> Target;
  Handle<BenchBody> Owner;
  AssetRef<BenchCurve> Curve;
  std::vector<Handle<GameObject>> Points;
  void OnCreate() override { ++created; }
  static inline long long created = 0;
};
HORDE_DEFINE_COMPONENT(BenchBody)
void BenchBody::Describe(TypeBuilder<BenchBody>& b) {
  b.Field("Health", &BenchBody::Health, {.min = 0.0})
      .Field("Coins", &BenchBody::Coins)
      .Field("Offset", &BenchBody::Offset)
      .Field("Label", &BenchBody::Label)
      .Field("Target", &BenchBody::Target)
      .Field("Owner", &BenchBody::Owner)
      .Field("Curve", &BenchBody::Curve)
      .Field("Points", &BenchBody::Points);
}

class BenchTag : public Component {
  HORDE_COMPONENT(BenchTag, Component)
 public:
  int Value = 0;
};
HORDE_DEFINE_COMPONENT(BenchTag)
void BenchTag::Describe(TypeBuilder<BenchTag>& b) {
  b.Field("Value", &BenchTag::Value);
}

namespace {

using Json = nlohmann::ordered_json;

// Touches each type that the generated text relies on, Template included, before a catalog has to
// find it by name. Calling it again from another benchmark is expected.
void Register() {
  BenchCurve::StaticType();
  BenchBody::StaticType();
  BenchTag::StaticType();
  Template::StaticType();
  Log::SetConsoleEnabled(false);
}

// The index varies the values while keeping them repeatable: i = 7 gives Health 57, Coins 0,
// Offset (3.5, 1, -1.75) and curve7. The remainder by 20 keeps Curve within the twenty curves that
// the scene and template builders write.
Json Body(const std::string& target, const std::string& owner, int i) {
  return Json{{"type", "BenchBody"},
              {"Health", 50 + i % 50},
              {"Coins", i % 7},
              {"Offset", {i * 0.5, 1.0, -i * 0.25}},
              {"Label", "body " + std::to_string(i)},
              {"Target", target},
              {"Owner", owner},
              {"Curve", "curve" + std::to_string(i % 20)},
              {"Points", {target, owner}}};
}

// 7 levels x 20 stages x 20 objects, two components on each object and one on each stage: 2948
// objects, 5740 components.
std::string LargeScene(int* objects, int* components) {
  // Defines curve0 to curve19, exactly the ids that Body can refer to, so no Curve reference is
  // left without its asset.
  Json assets = Json::array();
  for (int c = 0; c < 20; ++c)
    assets.push_back({{"type", "BenchCurve"}, {"id", "curve" + std::to_string(c)}, {"keys", {0, 0.5, 1}}});
  Json levels = Json::array();
  *objects = 1;
  *components = 0;
  for (int l = 0; l < 7; ++l) {
    const std::string level = "Levels/Level " + std::to_string(l);
    Json stages = Json::array();
    for (int s = 0; s < 20; ++s) {
      const std::string stage = level + "/Stage " + std::to_string(s);
      Json items = Json::array();
      for (int e = 0; e < 20; ++e) {
        // Each item targets the next one and the last wraps round to Item 0, so every path names
        // an existing object. Most point forward to an object that comes later in the text, which
        // means the loader cannot settle them in reading order.
        const std::string next = stage + "/Item " + std::to_string((e + 1) % 20);
        items.push_back({{"name", "Item " + std::to_string(e)},
                         {"position", {e, 0, s}},
                         {"layer", 17},
                         {"components", {Body(next, stage, e), {{"type", "BenchTag"}, {"Value", e}}}}});
        *objects += 1;
        *components += 2;
      }
      stages.push_back({{"name", "Stage " + std::to_string(s)},
                        {"components", {Body(stage + "/Item 0", stage, s)}},
                        {"children", std::move(items)}});
      *objects += 1;
      *components += 1;
    }
    levels.push_back({{"name", "Level " + std::to_string(l)}, {"children", std::move(stages)}});
    *objects += 1;
  }
  Json scene{{"assets", std::move(assets)},
             {"objects", Json::array({{{"name", "Levels"}, {"children", std::move(levels)}}})}};
  // Written with line breaks and an indent of one space, so the whitespace counts towards both the
  // parse time and the bytes counter.
  return scene.dump(1);
}

void BM_LoadLargeScene(benchmark::State& state) {
  Register();
  int objects = 0, components = 0;
  const std::string text = LargeScene(&objects, &components);
  for (auto _ : state) {
    // The database, catalog and scene are new in each iteration, so the assets of one load cannot
    // meet the same ids left by the one before. Building them is part of the measured time.
    AssetDatabase db;
    // The scene is handed over as text, so the catalog's directory need not exist.
    DataCatalog catalog("/nonexistent", db);
    DataErrors errors;
    Scene scene(nullptr, "large", 0);
    if (!catalog.LoadSceneText(scene, text, "large.scene.json", errors)) {
      // The joined errors are cut to 2000 characters, since a fault repeated over thousands of
      // objects would flood the report. After SkipWithError the loop has to be left, hence the
      // break.
      state.SkipWithError(JoinErrors(errors).substr(0, 2000).c_str());
      break;
    }
    benchmark::DoNotOptimize(scene.rootCount());
    state.PauseTiming();  // tearing the scene down is not part of loading it
    scene.TearDown();
    state.ResumeTiming();
  }
  state.counters["objects"] = objects;
  state.counters["components"] = components;
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_LoadLargeScene)->Unit(benchmark::kMillisecond);

// The JSON parse alone, to see what share of a load is the parser's.
void BM_ParseLargeSceneJson(benchmark::State& state) {
  // Needs no Register call: the plain parser only builds a JSON tree and looks up no component
  // type. The text is the same as in BM_LoadLargeScene, so the two times can be compared directly.
  int objects = 0, components = 0;
  const std::string text = LargeScene(&objects, &components);
  for (auto _ : state) benchmark::DoNotOptimize(Json::parse(text));
}
BENCHMARK(BM_ParseLargeSceneJson)->Unit(benchmark::kMillisecond);

// A flat file of many small objects, the shape a generated or hostile level takes: the parse must
// stay linear in the file's size (a repeated-key check that rescans each object's parent on every
// close made 80k objects take 2 s and 320k take 21 s).
std::string FlatObjects(int count) {
  std::string text = "{\"objects\": [";
  for (int i = 0; i < count; ++i) {
    // The separator goes before every object but the first, so no trailing comma appears. A count
    // of 0 gives an empty array.
    if (i) text += ",\n";
    text += "{\"name\": \"o" + std::to_string(i) + "\", \"position\": [1, 2, 3], \"layer\": 3}";
  }
  return text + "]}";
}

void BM_ParseFlatObjects(benchmark::State& state) {
  const std::string text = FlatObjects(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // Goes through the project's own data::ParseJson, unlike the benchmark above that calls the
    // library, so its additional checks are in the time.
    data::Json doc;
    std::string where, message;
    if (!data::ParseJson(text, doc, where, message)) {
      state.SkipWithError(message.c_str());
      break;
    }
    benchmark::DoNotOptimize(doc.size());
  }
  state.counters["bytes"] = static_cast<double>(text.size());
  // Hands the object count to the library, which fits the times of the different sizes to a growth
  // curve because of Complexity() in the registration.
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ParseFlatObjects)->Arg(20000)->Arg(80000)->Arg(320000)->Unit(benchmark::kMillisecond)->Complexity();

// Uses the same text as BM_ParseFlatObjects but also builds the objects, so at 20000 and 80000
// objects the difference between the two is the cost beyond parsing.
void BM_LoadFlatObjects(benchmark::State& state) {
  Register();
  const std::string text = FlatObjects(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    AssetDatabase db;
    DataCatalog catalog("/nonexistent", db);
    DataErrors errors;
    Scene scene(nullptr, "flat", 0);
    if (!catalog.LoadSceneText(scene, text, "flat.scene.json", errors)) {
      state.SkipWithError(JoinErrors(errors).substr(0, 2000).c_str());
      break;
    }
    state.PauseTiming();
    scene.TearDown();
    state.ResumeTiming();
  }
  state.counters["bytes"] = static_cast<double>(text.size());
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LoadFlatObjects)->Arg(20000)->Arg(80000)->Arg(160000)->Unit(benchmark::kMillisecond)->Complexity();

// A 20-object template (a root, 4 limbs of 4 parts, 3 extras), two components each, with
// references inside it; copied into a live scene, creation hooks included.
std::string TwentyObjectTemplate() {
  Json limbs = Json::array();
  for (int l = 0; l < 4; ++l) {
    Json part = Json::object();
    // Builds each limb from the tip inwards, because a node must be complete before its parent can
    // hold it. Part 3 is made first, then becomes the child of Part 2, and so on until p = 0
    // produces the limb itself.
    for (int p = 3; p >= 0; --p) {
      std::string path = "Limb " + std::to_string(l);
      for (int q = 1; q <= p; ++q) path += "/Part " + std::to_string(q);
      Json node{{"name", p == 0 ? "Limb " + std::to_string(l) : "Part " + std::to_string(p)},
                {"components", {Body(".", ".", p), {{"type", "BenchTag"}}}}};
      // Replaces the "." that Body wrote with the node's own path from the template root. For l =
      // 2 and p = 3 that is "Limb 2/Part 1/Part 2/Part 3".
      node["components"][0]["Target"] = path;
      // Empty only on the first pass, so the innermost part gets no children entry.
      if (!part.empty()) node["children"] = Json::array({part});
      part = std::move(node);
    }
    limbs.push_back(std::move(part));
  }
  for (int x = 0; x < 3; ++x)
    limbs.push_back({{"name", "Extra " + std::to_string(x)},
                     {"components", {Body("Limb 0/Part 1", ".", x), {{"type", "BenchTag"}}}}});
  Json assets = Json::array();
  for (int c = 0; c < 20; ++c)
    assets.push_back({{"type", "BenchCurve"}, {"id", "curve" + std::to_string(c)}, {"keys", {0, 1}}});
  Json t{{"id", "zombie"},
         {"components", {Body("Limb 2/Part 1/Part 2/Part 3", ".", 0), {{"type", "BenchTag"}}}},
         {"children", std::move(limbs)}};
  // The objects array is empty on purpose: loading this text defines the assets and the template
  // but places nothing in the scene.
  return Json{{"assets", std::move(assets)}, {"templates", Json::array({std::move(t)})}, {"objects", Json::array()}}
      .dump();
}

// Counts the object itself plus its whole subtree. For the template that is 1 + 4 * 4 + 3 = 20.
size_t CountObjects(const GameObject& g) {
  size_t n = 1;
  for (size_t i = 0; i < g.childCount(); ++i) n += CountObjects(*g.child(i));
  return n;
}

void BM_InstantiateTwentyObjectTemplate(benchmark::State& state) {
  Register();
  AssetDatabase db;
  DataCatalog catalog("/nonexistent", db);
  DataErrors errors;
  Engine engine;
  Scene& scene = engine.StartScene("bench", {});
  // Only serves as the target of the load. The copies go into the engine's live scene instead.
  Scene holder(nullptr, "holder", 0);
  if (!catalog.LoadSceneText(holder, TwentyObjectTemplate(), "template.scene.json", errors)) {
    state.SkipWithError(JoinErrors(errors).c_str());
    return;
  }
  const GameObject& proto = *db.Find<Template>("zombie")->prototype;
  int batch = 0;
  for (auto _ : state) {
    GameObject* copy = scene.Instantiate(proto, Vec3(1, 0, 5), Quat(1, 0, 0, 0));
    benchmark::DoNotOptimize(copy);
    // Clears the scene after every 256 copies, about 5120 objects, so that it does not grow with
    // the iteration count. Pending starts run first, outside the timing. The loop walks the roots
    // by index and relies on Destroy leaving that list unchanged until FlushDestroys.
    if (++batch == 256) {
      state.PauseTiming();
      scene.RunPendingStarts();
      for (size_t i = 0; i < scene.rootCount(); ++i) scene.Destroy(scene.root(i));
      scene.FlushDestroys();
      batch = 0;
      state.ResumeTiming();
    }
  }
  state.counters["objects"] = static_cast<double>(CountObjects(proto));
}
BENCHMARK(BM_InstantiateTwentyObjectTemplate)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace horde::bench

BENCHMARK_MAIN();
