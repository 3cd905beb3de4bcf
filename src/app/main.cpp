// Horde: plays in a window where there is a display; otherwise (or with --headless) runs the same
// game headless on a fixed step, optionally driven by the autoplay bot, and reports what happened.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "app/all_types.h"
#include "app/asset_root.h"
#include "app/autoplay.h"
#include "app/hot_reload.h"
#include "app/launch_timeline.h"
#include "app/nav_debug_draw.h"
#include "app/option_table.h"
#include "app/options.h"
#include "app/quit_signals.h"
#include "app/run_report.h"
#include "app/state_hash.h"
#include "app/web_loop.h"
#include "game_flow/game_control.h"
#include "game_flow/level_control.h"
#include "game_flow/stage_aim_check.h"
#include "game_flow/stored_keys.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_engine.h"
#include "platform/audio/audio_output.h"
#include "platform/core/derived_cache.h"
#include "platform/core/dev_keys.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/screen.h"
#include "platform/core/time.h"
#include "platform/data/check_data.h"
#include "platform/data/data_prefetch.h"
#include "platform/data/data_reloader.h"
#include "platform/data/json_scene_source.h"
#include "platform/data/type_reference.h"
#include "platform/input/input_recorder.h"
#include "platform/input/input_system.h"
#include "platform/input/scripted_input.h"
#include "platform/input/sdl_input.h"
#include "platform/render/camera.h"
#include "platform/render/game_window.h"
#include "platform/render/renderer.h"
#include "platform/render/ui_overlay.h"
#include "platform/sdk/browser_haptics.h"
#include "platform/sdk/simulated_sdks.h"
#include "platform/storage/settings.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/icon_atlas.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_system.h"
#include "services/run_stats.h"

namespace {

using horde::Log;

bool HasDisplay() {
#ifdef __EMSCRIPTEN__
  return true;  // the page's canvas
#endif
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver && (std::string(driver) == "offscreen" || std::string(driver) == "dummy")) return false;
  return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

}  // namespace

int main(int argc, char** argv) {
  // Each line reaches a redirected log at once, so a crash or a kill loses nothing already said.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  std::setvbuf(stderr, nullptr, _IOLBF, 0);
  horde::app::LaunchTimeline launch;
  horde::app::InstallQuitSignals();
  std::string error;
  auto parsed = horde::app::ParseOptions(argc, argv, error);
  if (!parsed) {
    std::fprintf(stderr, "horde: %s\n%s", error.c_str(), horde::app::Usage());
    return 2;
  }
  horde::app::Options opts = *parsed;
  if (opts.help) {
    std::fputs(horde::app::Usage(), stdout);
    return 0;
  }
  if (opts.man) {
    std::fputs(horde::app::ManPage(HORDE_VERSION).c_str(), stdout);
    return 0;
  }
  if (opts.version) {
    std::printf("horde %s\n", HORDE_VERSION);
    return 0;
  }
  horde::LogLevel level = horde::LogLevel::Info;
  horde::Log::ParseLevel(opts.logLevel, level);
  horde::Log::SetLevel(level);
  horde::RegisterAllTypes();
  // Sounds and navigation meshes made at a launch are kept for the next one.
  horde::DerivedCache::SetDirectory(horde::DerivedCache::DefaultDirectory());
  const horde::app::AssetRoot root = horde::app::FindAssetRoot(horde::app::ThisProgramsAssetQuery(opts.assetsDir));
  if (root.dir.empty()) {
    std::string looked;
    for (const std::string& dir : root.looked) looked += "\n  " + dir;
    std::fprintf(stderr,
                 "horde: cannot find the game data (no build.json in any of:%s)\nname the folder with --assets DIR\n",
                 looked.c_str());
    return 1;
  }
  const std::string& assets = root.dir;
  horde::AudioClip::SetAssetRoot(assets);
  // What the build made from this very data, read first so that a first launch makes nothing.
  horde::DerivedCache::SetShippedDirectory(horde::DerivedCache::DefaultShippedDirectory(assets));
  launch.Mark("options and data folder");
  if (opts.components || opts.schema) {
    horde::TypeMeanings meanings;
    const std::string file = assets + "/component_meanings.json";
    if (!horde::LoadTypeMeanings(file, meanings, error)) {
      std::fprintf(stderr, "horde: %s\n", error.c_str());
      return 1;
    }
    std::fputs((opts.schema ? horde::WriteSceneDataSchema(meanings) : horde::WriteComponentReference(meanings)).c_str(),
               stdout);
    return 0;
  }
  if (opts.checkData)
    return horde::CheckData(assets, std::cout, [](horde::AssetDatabase& db) { horde::BuildIconAtlas(db); },
                            {horde::CheckStagesAim});
  // The data files are read and parsed on worker threads while the progress opens and the icons are
  // drawn; the first scene load takes them from there.
  auto prefetch = std::make_shared<horde::DataPrefetch>(assets);

  const bool wantScreenshot = !opts.screenshotPath.empty();
  if (!opts.headless && !wantScreenshot && !HasDisplay()) {
    std::printf("horde: no display found; running headless with the autoplay bot (--headless --autoplay)\n");
    opts.headless = true;
    opts.autoplay = true;
    if (!opts.levels && !opts.frames && !opts.seconds) opts.levels = 1;
    // A bot that cannot finish (a level with no way through) still ends the run.
    if (!opts.frames && !opts.seconds) opts.seconds = 900.0;
  }
  horde::Random::Seed(opts.seed);
  if (opts.devKeys) horde::DevKeys::SetEnabled(true);
  horde::app::BotSkill botSkill;
  if (opts.autoplay &&
      !horde::app::LoadBotSkill(assets, opts.botSkill.empty() ? "expert" : opts.botSkill, botSkill, error)) {
    std::fprintf(stderr, "horde: --bot-skill: %s\n", error.c_str());
    return 2;
  }

  // What the run did, for --report: fed by the game's hooks, written by FinishReport on every way out.
  // The collector keeps an entry per level, so it is fed only when a report is asked for.
  horde::RunStats runStats;
  if (!opts.reportPath.empty()) horde::RunStats::Install(&runStats);
  const auto wallStart = std::chrono::steady_clock::now();
  long long frames = 0;
  horde::SimulatedSdks* sdksForReport = nullptr;
  const horde::SettingsStore* storeForReport = nullptr;
  auto FinishReport = [&](const char* endedBy) {
    if (opts.reportPath.empty()) return true;
    horde::app::RunReportContext context;
    context.seed = opts.seed;
    if (opts.autoplay) context.botSkill = opts.botSkill.empty() ? "expert" : opts.botSkill;
    context.endedBy = endedBy;
    context.frames = frames;
    context.gameSeconds = horde::Time::time();
    context.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    if (sdksForReport) {
      context.interstitialAds = sdksForReport->ads().shownCount(horde::AdType::Interstitial);
      context.rewardedAds = sdksForReport->ads().shownCount(horde::AdType::RewardedVideo);
    }
    std::string reportError;
    if (!horde::app::WriteRunReport(opts.reportPath, runStats, storeForReport, context, reportError)) {
      std::fprintf(stderr, "horde: --report: %s\n", reportError.c_str());
      return false;
    }
    return true;
  };

  // Progress: the player's database, kept safe (a corrupt file is moved aside, never deleted). It opens
  // on a thread of its own, since its first writes wait on the disk, while the icons are drawn and the
  // first scene is built here; nothing before the scene goes live reads the progress.
  const std::string savePath = opts.savePath.empty() ? horde::DefaultProgressPath() : opts.savePath;
  horde::StoreOpenResult store;
  auto openProgress = [&store, &opts, &savePath] {
    if (opts.level) {
      // Jumping to a level plays on a fresh progress in memory: the player's saved one is not touched.
      store.store = horde::SettingsStore::OpenInMemory();
      store.store->SetInt(horde::keys::kCurrentLevel, *opts.level - 1);
      store.store->SetInt(horde::keys::kActiveLevel, *opts.level - 1);
    } else {
      store = opts.resetProgress ? horde::ResetProgress(savePath) : horde::SettingsStore::Open(savePath);
    }
  };
#ifdef __EMSCRIPTEN__
  openProgress();  // the page has one thread
#else
  std::thread opening(openProgress);
#endif

  horde::GameControl::StartStageName = opts.stage;
  horde::Engine engine;
  engine.SetFixedClock(opts.headless || wantScreenshot);
  // The virtual screen of a headless run; a window replaces it with its drawable size.
  horde::Screen::SetSize(opts.width, opts.height);
  horde::BuildIconAtlas(horde::AssetDatabase::Get());
  launch.Mark("icons");

  // The first scene, built but not live: it goes live once the progress is open.
  horde::JsonSceneSource builds(assets);
  horde::DataErrors dataErrors;
  const bool dataOpened = builds.Open(dataErrors);
  if (dataOpened) {
    builds.catalog().UsePrefetch(prefetch);
    builds.BuildAhead(engine, 0);
    builds.catalog().UsePrefetch(nullptr);  // later loads read the files as they are then
    launch.SetReadAhead(prefetch->parsed(), prefetch->taken());
  }
  prefetch.reset();
  launch.Mark("scene built");

#ifndef __EMSCRIPTEN__
  opening.join();
#endif
  if (!store.store) {
    std::fprintf(stderr, "horde: cannot open the progress database %s: %s\n", savePath.c_str(), store.message.c_str());
    FinishReport("error");
    return 1;
  }
  if (!store.movedAside.empty()) std::printf("horde: the old progress was kept at %s\n", store.movedAside.c_str());
  horde::Settings::SetStore(store.store.get());
  storeForReport = store.store.get();
  launch.Mark("progress");

  // Window (or offscreen picture) and renderer; none at all for a plain headless run.
  std::unique_ptr<horde::GameWindow> window;
  std::unique_ptr<horde::Renderer> renderer;
  horde::app::NavDebugDraw navDebug;
  // The designer's reload (F5 or a saved data file, with the developer keys) in a window.
  horde::DataReloader reloader(engine, assets, [](horde::AssetDatabase& db) { horde::BuildIconAtlas(db); });
  horde::app::HotReload hotReload(reloader);
  if (!opts.headless || wantScreenshot) {
    horde::WindowOptions wo;
    wo.width = opts.width;
    wo.height = opts.height;
    wo.offscreen = opts.headless || wantScreenshot;
    window = horde::GameWindow::Open(wo, &error);
    if (!window) {
      std::fprintf(stderr, "horde: cannot open a window: %s\n", error.c_str());
      FinishReport("error");
      return 1;
    }
    renderer = std::make_unique<horde::Renderer>(*window);
    // The interface is drawn over the 3D view from whichever scene is current at that frame.
    renderer->SetOverlay(
        [&engine, &hotReload, list = std::make_shared<horde::UIDrawList>()](horde::OverlayBatch& batch) {
          engine.scene().System<horde::UISystem>().BuildDrawList(*list);
          horde::AppendUIDrawList(*list, batch);
          hotReload.DrawErrors(batch);
        });
    engine.AddSystem(&navDebug);
    if (!opts.headless) engine.AddSystem(&hotReload);
    engine.AddSystem(renderer.get());
  }
  launch.Mark("window");

  // Input: a person through SDL in a window; the script (autoplay, replays, headless runs) otherwise.
  const bool scriptedInput = opts.headless || opts.autoplay || !opts.replayPath.empty();
  std::unique_ptr<horde::ScriptedInput> scripted;
  std::unique_ptr<horde::SdlInput> sdlInput;
  horde::InputBackend* backend = nullptr;
  if (scriptedInput) {
    scripted = std::make_unique<horde::ScriptedInput>();  // the Screen, whatever it becomes
    backend = scripted.get();
  } else {
    int points[2] = {opts.width, opts.height};
    window->WindowSize(points[0], points[1]);
    sdlInput = std::make_unique<horde::SdlInput>(points[0], points[1]);
    backend = sdlInput.get();
    sdlInput->SetFedOnly(true);  // the window reads every event, paused or not, and hands them on
    window->AddEventListener([in = sdlInput.get()](const SDL_Event& e) { in->Feed(e); });
  }
  horde::InputSystem input(*backend);
  engine.AddSystem(&input);
  if (!opts.replayPath.empty()) {
    auto replay = horde::OpenScriptFile(opts.replayPath, error);
    if (!replay) {
      std::fprintf(stderr, "horde: --replay %s: %s\n", opts.replayPath.c_str(), error.c_str());
      FinishReport("error");
      return 2;
    }
    scripted->StreamScript(std::move(replay));
    if (!scripted->streamError().empty()) {
      std::fprintf(stderr, "horde: --replay %s: %s\n", opts.replayPath.c_str(), scripted->streamError().c_str());
      FinishReport("error");
      return 2;
    }
  }
  std::unique_ptr<horde::InputRecorder> recorder;
  if (!opts.recordPath.empty()) {
    recorder = std::make_unique<horde::InputRecorder>(opts.recordPath);
    if (!recorder->ok()) {
      std::fprintf(stderr, "horde: --record %s: cannot write the file\n", opts.recordPath.c_str());
      FinishReport("error");
      return 2;
    }
    input.SetRecorder(recorder.get());
  }

  horde::AudioEngine audio(opts.headless
                               ? std::unique_ptr<horde::AudioOutput>(std::make_unique<horde::NullAudioOutput>())
                               : horde::MakeSdlAudioOutput());
  if (!audio.Install(engine, error)) Log::Warn("audio: " + error + "; running without sound");
  launch.Mark("audio");
  runStats.soundSource = [&audio] { return &audio.startedCounts(); };
  runStats.stateHasher = [&engine] { return horde::app::StateHash(engine.scene()); };

  horde::SdkConfig sdkConfig;
  horde::ParseAdAvailability(opts.ads, sdkConfig.ads);
  sdkConfig.adFail = opts.adFail;
  if (const char* key = std::getenv("HORDE_AD_APP_KEY"); key && *key) sdkConfig.adAppKey = key;
  horde::SimulatedSdks sdks(sdkConfig);
  sdks.Install(engine);
  sdksForReport = &sdks;
#ifdef __EMSCRIPTEN__
  horde::BrowserHaptics browserHaptics;  // the phone's own motor instead of the simulated shake
  engine.SetService<horde::Haptics>(&browserHaptics);
#endif

  if (!dataOpened) {
    std::fprintf(stderr, "horde: %s\n", horde::JoinErrors(dataErrors).c_str());
    FinishReport("error");
    return 1;
  }
  launch.Mark("services");
  engine.SetSceneSource(&builds);
  if (!engine.LoadSceneNow(0, &error)) {
    std::fprintf(stderr, "horde: the first scene does not load:\n%s\n", error.c_str());
    FinishReport("error");
    return 1;
  }
  launch.Mark("scene live");

  if (opts.level && horde::LevelControl::Instance) {
    const int count = static_cast<int>(horde::LevelControl::Instance->LevelList.size());
    if (*opts.level > count) {
      std::fprintf(stderr, "horde: --level %d: the game has %d levels\n", *opts.level, count);
      FinishReport("error");
      return 2;
    }
  }
  std::unique_ptr<horde::app::Autoplay> bot;
  if (opts.autoplay) {
    bot = std::make_unique<horde::app::Autoplay>(*scripted, opts.levels.value_or(0), botSkill, opts.seed);
    // The bot acts before input is sampled, so what it presses is seen in the same frame.
    engine.RemoveSystem(&input);
    engine.AddSystem(bot.get());
    engine.AddSystem(&input);
  }
  engine.AddSystem(&launch);  // last: its mark ends the first frame

  const long long maxFrames = opts.frames.value_or(-1);
  const double maxSeconds = opts.seconds.value_or(-1.0);
#ifdef __EMSCRIPTEN__
  {
    // The browser drives the loop. A bot plays on the fixed clock, as it does headless, so a run
    // gives the same result however fast the page draws.
    horde::app::WebLoop loop;
    engine.SetFixedClock(opts.headless || opts.autoplay);
    loop.budgetMs = opts.headless ? 30.0 : 0.0;
    loop.frame = [&, last = horde::app::WebNow()]() mutable {
      if (engine.quitRequested()) return false;
      if (maxFrames >= 0 && frames >= maxFrames) return false;
      if (maxSeconds >= 0 && horde::Time::time() >= maxSeconds) return false;
      const double now = horde::app::WebNow();
      if (window) {
        if (!window->PumpEvents()) return false;
        if (window->paused()) {
          last = now;  // a hidden page's time is not frame time
          return true;
        }
        // The canvas follows the page (a turned phone, the address bar hiding, full screen).
        int dw = 0, dh = 0;
        window->DrawableSize(dw, dh);
        horde::Screen::SetSize(dw, dh, window->pixelScale());
      }
      engine.Tick(now - last);
      last = now;
      ++frames;
      return true;
    };
    loop.done = [&] {
      std::printf("horde: ran %lld frames (%.2f s of game time)\n", frames, horde::Time::time());
      if (bot) bot->PrintSummary();
    };
    horde::app::RunWebLoop(std::move(loop));
  }
#endif
  if (window && !opts.headless) {
    horde::RunOptions run;
    run.maxFrames = maxFrames;
    run.maxSeconds = maxSeconds;
    run.stopRequested = [] { return horde::app::QuitSignal() != 0; };
    frames = window->Run(engine, *renderer, run);
  } else {
    while (!engine.quitRequested() && !horde::app::QuitSignal()) {
      if (maxFrames >= 0 && frames >= maxFrames) break;
      if (maxSeconds >= 0 && horde::Time::time() >= maxSeconds) break;
      if (scripted && !scripted->streamError().empty()) break;
      engine.Tick();
      ++frames;
    }
  }
  // A replay read as it plays (a pipe) may meet its bad line late.
  if (scripted && !scripted->streamError().empty()) {
    std::fprintf(stderr, "horde: --replay %s: %s\n", opts.replayPath.c_str(), scripted->streamError().c_str());
    FinishReport("error");
    return 2;
  }
  if (recorder && !recorder->Close(error)) {
    std::fprintf(stderr, "horde: --record %s: %s\n", opts.recordPath.c_str(), error.c_str());
    FinishReport("error");
    return 1;
  }

  // Every write went to the database at once; say so, whoever ended the run.
  const char* why = horde::app::QuitSignal()            ? horde::app::QuitSignalName(horde::app::QuitSignal())
                    : window && window->quitRequested() ? "the window was closed"
                    : engine.quitRequested()            ? "asked by the game"
                                                        : nullptr;
  if (why) std::printf("horde: quitting (%s); progress is saved in %s\n", why, savePath.c_str());

  // Why the run ended, for the report: a signal, a limit reached, the bot done with its levels (the
  // last one lost or not), or the window closed (or the game asked to quit).
  const char* endedBy = "window";
  if (horde::app::QuitSignal())
    endedBy = "signal";
  else if (maxFrames >= 0 && frames >= maxFrames)
    endedBy = "frames";
  else if (maxSeconds >= 0 && horde::Time::time() >= maxSeconds)
    endedBy = "seconds";
  else if (bot && bot->finished())
    endedBy = !runStats.levels().empty() && runStats.levels().back().result == "lost" ? "lost" : "levels";
  const bool reported = FinishReport(endedBy);

  if (wantScreenshot && renderer) {
    if (!renderer->SaveScreenshot(opts.screenshotPath)) {
      std::fprintf(stderr, "horde: cannot write %s\n", opts.screenshotPath.c_str());
      return 1;
    }
    std::printf("horde: wrote %s (%dx%d)\n", opts.screenshotPath.c_str(), renderer->width(), renderer->height());
  }
  if (opts.headless) {
    std::printf("horde: ran %lld frames headless (%.2f s of game time)\n", frames, horde::Time::time());
    if (bot) bot->PrintSummary();
  }
  if (bot) engine.RemoveSystem(bot.get());
  engine.RemoveSystem(&input);
  if (renderer) engine.RemoveSystem(renderer.get());
  engine.RemoveSystem(&navDebug);
  engine.RemoveSystem(&hotReload);
  runStats.soundSource = nullptr;
  runStats.stateHasher = nullptr;
  horde::RunStats::Install(nullptr);
  return reported ? 0 : 1;
}
