// Frame cost of the heavy stage drawn at 720 x 1280 offscreen, with draw calls per frame, and the
// same frames without rendering for comparison. Also saves a picture of the stage
// (HORDE_BENCH_PNG, default heavy_stage.png in the working folder).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "heavy_stage.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/game_window.h"
#include "platform/render/renderer.h"

namespace horde {
namespace {

void RunStage(benchmark::State& state, bool render) {
  std::unique_ptr<GameWindow> window;
  std::unique_ptr<Renderer> renderer;
  if (render) {
    WindowOptions o;
    o.offscreen = true;
    std::string error;
    window = GameWindow::Open(o, &error);
    if (!window) {
      state.SkipWithError(("no GL context: " + error).c_str());
      return;
    }
    renderer = std::make_unique<Renderer>(*window);
    renderer->SetOverlay(&HeavyStage::FillHud);
  }
  Engine engine;
  if (renderer) engine.AddSystem(renderer.get());
  HeavyStage stage;
  engine.StartScene("heavy", [&](Scene& s) { stage.Build(s); });
  engine.RunFrames(60);  // warm-up
  if (renderer && state.thread_index() == 0) {
    const char* png = std::getenv("HORDE_BENCH_PNG");
    renderer->SaveScreenshot(png ? png : "heavy_stage.png");
  }
  double drawCalls = 0, instances = 0;
  long frames = 0;
  for (auto _ : state) {
    engine.Tick();
    if (renderer) {
      renderer->ReadPixel(0, 0);  // waits for the picture to finish, so the time is the whole frame
      drawCalls += renderer->stats().drawCalls;
      instances += renderer->stats().instances;
    }
    ++frames;
  }
  if (renderer) {
    state.counters["drawCalls"] = drawCalls / static_cast<double>(frames);
    state.counters["instances"] = instances / static_cast<double>(frames);
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
  if (renderer) engine.RemoveSystem(renderer.get());
}

void BM_HeavyStageRendered(benchmark::State& state) {
  RunStage(state, true);
}
void BM_HeavyStageNoRender(benchmark::State& state) {
  RunStage(state, false);
}

BENCHMARK(BM_HeavyStageRendered)->Unit(benchmark::kMillisecond)->Iterations(600)->UseRealTime();
BENCHMARK(BM_HeavyStageNoRender)->Unit(benchmark::kMillisecond)->Iterations(600)->UseRealTime();

}  // namespace
}  // namespace horde

int main(int argc, char** argv) {
  horde::Log::SetConsoleEnabled(false);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
