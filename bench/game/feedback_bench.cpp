// The effect rings and the sound ring in steady play: what one request costs and whether it
// allocates. Each benchmark reports allocs_per_call, which must stay 0 once the pools exist.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>

#include "allocation_count.h"
#include "app/all_types.h"
#include "feedback/effect_control.h"
#include "feedback/sound_and_vibration_manager.h"
#include "platform/audio/audio_engine.h"
#include "platform/audio/audio_source.h"
#include "platform/core/asset_database.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/data/data_catalog.h"
#include "platform/render/camera.h"

namespace horde {
namespace {

// Measures single requests to the effect pools and the sound pool, and a whole stage of coins, for
// time and heap allocations. FeedbackScene loads the templates from the directory found here,
// builds a small scene and runs one frame so the pools can be created. RunCounted then checks that
// counter and scene are usable, warms the rings and measures one call per iteration.
// BM_StageOfCoins does its own warm-up and counting, because its unit of work includes engine
// frames.
std::string AssetsDir() {
  const char* env = std::getenv("HORDE_ASSETS");
  return env ? env : HORDE_BENCH_ASSETS;
}

// The shipped effect templates in a scene with a camera, and a sound ring.
struct FeedbackScene {
  Engine engine;
  AudioEngine audio{std::make_unique<NullAudioOutput>(), 32};
  AssetDatabase db;
  // Constructed from db, which therefore has to be declared before it.
  DataCatalog catalog{AssetsDir(), db};
  AudioClip clip;
  EffectControl* fx = nullptr;
  SoundAndVibrationManager* sound = nullptr;

  // Loads one template and looks it up by id. The collected errors are not reported here; a scene
  // that did not come together is caught by ready().
  const Template* Load(const char* file, const char* id) {
    DataErrors errors;
    catalog.LoadTemplateFile(std::string("templates/feedback/") + file, errors);
    return db.Find<Template>(id);
  }

  FeedbackScene() {
    RegisterAllTypes();
    Log::SetConsoleEnabled(false);
    std::string error;
    audio.Install(engine, error);
    clip.id = "tick";
    clip.samples.assign(4410, 0.1f);
    const Template* blood = Load("fx_blood.template.json", "fx_blood");
    const Template* number = Load("fx_damage_text.template.json", "fx_damage_text");
    const Template* coin = Load("fx_coin.template.json", "fx_coin");
    const Template* flyer = Load("fx_coin_flyer.template.json", "fx_coin_flyer");
    const Template* source = Load("sound_source.template.json", "sound_source");
    engine.StartScene("feedback bench", [&](Scene& s) {
      GameObject* cam = s.CreateObject("Main Camera");
      cam->tag = "MainCamera";
      cam->transform().SetPosition({0, 1.6f, -10});
      cam->AddComponent<Camera>();
      fx = s.CreateObject("Effects")->AddComponent<EffectControl>();
      // Sixty coins and sixty flyers are more than the forty that BM_StageOfCoins uses per stage,
      // so no ring has to take back an object still in use during a stage.
      fx->pools = {
          {"Blood Effect", blood, 12}, {"DamageText", number, 16}, {"Money3D", coin, 60}, {"Money2D", flyer, 60}};
      sound = s.CreateObject("Sound")->AddComponent<SoundAndVibrationManager>();
      sound->AudioPrefab = source;
    });
    // One frame lets the start hooks run, and ready() is read only after it.
    engine.Tick();
  }
  // Detaches the audio from the engine while both still exist, since members are destroyed only
  // after this body.
  ~FeedbackScene() { audio.Uninstall(); }
  // Four is the number of tags given to fx->pools, so a missing pool makes the scene unusable for
  // measuring.
  bool ready() const { return fx && fx->poolDirectionary.size() == 4 && sound && sound->soundPoolSize() > 0; }
};

// The 200 warm-up calls exceed the largest effect ring of 60, so the measured calls reuse pooled
// objects. No Tick runs inside the measured loop, so the result is the request alone, without the
// frame work it leads to later.
template <class F>
void RunCounted(benchmark::State& state, FeedbackScene& scene, F&& call) {
  if (!test::AllocationsAreCounted()) {
    state.SkipWithError("no allocation counter is linked into this executable");
    return;
  }
  if (!scene.ready()) {
    state.SkipWithError("the feedback templates do not load");
    return;
  }
  for (int i = 0; i < 200; ++i) call(i);  // every ring taken round once
  scene.engine.Tick();
  const long long before = test::AllocationCount();
  long long calls = 0;
  for (auto _ : state) {
    call(static_cast<int>(calls));
    ++calls;
  }
  const long long allocs = test::AllocationCount() - before;
  state.counters["allocs_per_call"] = calls ? static_cast<double>(allocs) / static_cast<double>(calls) : 0.0;
}

void BM_BloodBurst(benchmark::State& state) {
  FeedbackScene scene;
  RunCounted(state, scene, [&](int i) {
    // The position moves through seven x values, so successive bursts do not all land on one spot.
    scene.fx->SpawnEffectOnBulletImpact("Blood Effect", {float(i % 7), 1.5f, 5}, Quat(1, 0, 0, 0));
  });
}
BENCHMARK(BM_BloodBurst);

void BM_DamageNumber(benchmark::State& state) {
  FeedbackScene scene;
  // The amount runs from 12.6 to 311.6 and every fourth call sets the flag, so the text keeps
  // changing and both variants are covered.
  RunCounted(state, scene, [&](int i) { scene.fx->SpawnDamageText(12.6f + float(i % 300), (i & 3) == 0, {0, 1, 5}); });
}
BENCHMARK(BM_DamageNumber);

void BM_UnknownTag(benchmark::State& state) {
  FeedbackScene scene;
  // No pool carries this tag, so this is the cost of a lookup that finds nothing.
  RunCounted(state, scene, [&](int) { scene.fx->PlayImpactEffect("WoodImpact", {0, 0, 5}, Quat(1, 0, 0, 0)); });
}
BENCHMARK(BM_UnknownTag);

void BM_OneShotSound(benchmark::State& state) {
  FeedbackScene scene;
  RunCounted(state, scene, [&](int i) { scene.sound->PlayCustomSound(&scene.clip, {float(i % 5), 0, 3}, 0.5f, 1.0f); });
}
BENCHMARK(BM_OneShotSound);

// A stage's coins: forty dropped, then all flown to the counter and the flight run to its end.
// Every coin and every flyer is hidden once per stage, so allocs_per_stage also shows what hiding a
// pooled object costs the engine.
void BM_StageOfCoins(benchmark::State& state) {
  FeedbackScene scene;
  // One stage is 40 spawns, 40 frames, the collection and 45 more frames. The allocation count
  // therefore covers 85 engine frames as well as the calls.
  auto stage = [&] {
    for (int c = 0; c < 40; ++c) scene.fx->SpawnMoney3D({float(c % 8), 0, 6});
    for (int f = 0; f < 40; ++f) scene.engine.Tick();
    scene.fx->CollectMoneyInStage();
    for (int f = 0; f < 45; ++f) scene.engine.Tick();
  };
  if (!test::AllocationsAreCounted() || !scene.ready()) {
    state.SkipWithError("no allocation counter, or the feedback templates do not load");
    return;
  }
  // Three stages drop 120 coins, which takes the ring of 60 round twice before counting.
  for (int i = 0; i < 3; ++i) stage();
  const long long before = test::AllocationCount();
  long long stages = 0;
  for (auto _ : state) {
    stage();
    ++stages;
  }
  state.counters["allocs_per_stage"] =
      stages ? static_cast<double>(test::AllocationCount() - before) / static_cast<double>(stages) : 0.0;
}
BENCHMARK(BM_StageOfCoins)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace horde
