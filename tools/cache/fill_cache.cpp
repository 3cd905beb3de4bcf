// Build step: fills the read-only cache the game ships beside its data with everything a launch
// makes from that data (the interface icons, every synthesised sound, each level's navigation mesh)
// and the text's glyph bitmap a window draws with, so that the first launch of a fresh install reads
// them instead of making them.
//
//   fill_cache ASSETS OUTDIR
//
// It launches the shipped scene once for each level, as the game does for a player whose next level
// that is, with OUTDIR as the cache to write to: each entry is made by the very code the game runs and
// stored under the very inputs the game will ask with, so none can be missing or differ. OUTDIR is
// emptied first (no entry of older data stays), and the filled cache is then read back by a second
// round of launches that must make nothing.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/all_types.h"
#include "game_flow/level_control.h"
#include "game_flow/stored_keys.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/asset_database.h"
#include "platform/core/derived_cache.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/data/json_scene_source.h"
#include "platform/render/glyph_atlas.h"
#include "platform/storage/settings.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/icon_atlas.h"

namespace {

namespace fs = std::filesystem;

// The glyphs a window draws text with; a build machine without the fonts leaves them out (the game
// then rasterises them at its first window, as it does when a font differs from the build's).
void Glyphs(bool say) {
  horde::GlyphAtlas glyphs;
  std::string error;
  if (!glyphs.Build(horde::kTextRegularFont, horde::kTextBoldFont, horde::kTextPixelSize, &error) && say)
    std::printf("fill_cache: no glyphs kept: %s\n", error.c_str());
}

// The launch of a player whose next level is `level`, to the end of its first frame (where the
// level is set up and its navigation mesh made). The number of levels, or -1 with `error` set.
int Launch(const std::string& assets, int level, std::string& error) {
  horde::AssetDatabase::Get().Clear();
  horde::Engine::ResetStatics();
  horde::Random::Seed(1);
  std::unique_ptr<horde::SettingsStore> store = horde::SettingsStore::OpenInMemory();
  store->SetInt(horde::keys::kCurrentLevel, level);
  store->SetInt(horde::keys::kActiveLevel, level);
  horde::Settings::SetStore(store.get());
  int levels = -1;
  {
    horde::Engine engine;
    engine.SetFixedClock(true);
    horde::BuildIconAtlas(horde::AssetDatabase::Get());
    horde::JsonSceneSource source(assets);
    horde::DataErrors errors;
    if (!source.Open(errors)) {
      error = horde::JoinErrors(errors);
    } else {
      engine.SetSceneSource(&source);
      if (engine.LoadSceneNow(0, &error)) {
        engine.Tick();
        if (horde::LevelControl::Instance)
          levels = static_cast<int>(horde::LevelControl::Instance->LevelList.size());
        else
          error = "the first scene has no level control";
      }
    }
  }
  horde::Settings::SetStore(nullptr);
  return levels;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: fill_cache ASSETS OUTDIR\n");
    return 2;
  }
  const std::string assets = argv[1];
  const std::string out = argv[2];
  horde::RegisterAllTypes();
  horde::Log::SetLevel(horde::LogLevel::Error);  // the sdk stand-ins say they are missing at every launch
  horde::AudioClip::SetAssetRoot(assets);
  std::error_code ec;
  fs::remove_all(out, ec);
  if (ec) {
    std::fprintf(stderr, "fill_cache: cannot empty %s: %s\n", out.c_str(), ec.message().c_str());
    return 1;
  }
  fs::create_directories(out, ec);

  // Made and stored.
  horde::DerivedCache::SetShippedDirectory("");
  horde::DerivedCache::SetDirectory(out);
  std::string error;
  Glyphs(true);
  int levels = 1;
  for (int level = 0; level < levels; ++level) {
    const int count = Launch(assets, level, error);
    if (count < 0) {
      std::fprintf(stderr, "fill_cache: level %d: %s\n", level + 1, error.c_str());
      return 1;
    }
    levels = count;
  }
  const long long stored = horde::DerivedCache::stores();

  // Read back as the installed game reads it: shipped, with no cache of the user's.
  horde::DerivedCache::SetDirectory("");
  horde::DerivedCache::SetShippedDirectory(out);
  Glyphs(false);
  for (int level = 0; level < levels; ++level) {
    if (Launch(assets, level, error) < 0) {
      std::fprintf(stderr, "fill_cache: level %d again: %s\n", level + 1, error.c_str());
      return 1;
    }
  }
  const long long read = horde::DerivedCache::shippedLoads();
  if (stored == 0 || read == 0 || horde::DerivedCache::rejected() != 0 || horde::DerivedCache::misses() != 0) {
    std::fprintf(stderr,
                 "fill_cache: %s: %lld entries written; read back, %lld were used, %lld refused, %lld missing\n",
                 out.c_str(), stored, read, horde::DerivedCache::rejected(), horde::DerivedCache::misses());
    return 1;
  }
  std::printf("fill_cache: %lld entries for %d levels in %s\n", stored, levels, out.c_str());
  return 0;
}
