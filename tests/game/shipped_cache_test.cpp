// The cache the build ships beside the data: every level of the shipped game starts from it with
// nothing made at launch (icons, sounds and the level's navigation mesh all read), and an entry in it
// that cannot be trusted (damaged, cut short, made from other inputs, missing) is never used: the
// launch makes the data again, exactly as a launch with no cache at all has it, keeps it in the
// user's cache (never in the shipped one, which is left as it was), and the next launch reads that.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "app/all_types.h"
#include "game_flow/level_control.h"
#include "game_flow/stored_keys.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/derived_cache.h"
#include "platform/data/json_scene_source.h"
#include "platform/navigation/navigation_world.h"
#include "platform/storage/settings.h"
#include "platform/ui/sprite.h"
#include "shipped_scene_loader.h"
#include "test_world.h"

namespace horde::test {
namespace {

namespace fs = std::filesystem;

#ifdef HORDE_TEST_SHIPPED_CACHE
const char* const kBuildsCache = HORDE_TEST_SHIPPED_CACHE;
#else
const char* const kBuildsCache = "";
#endif

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void WriteFile(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}
std::map<std::string, std::string> Contents(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(dir)) files[e.path().filename().string()] = ReadFile(e.path());
  return files;
}

struct TempDir {
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "horde-shipped-cache-XXXXXX").string();
    path = mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~TempDir() {
    DerivedCache::SetDirectory("");
    DerivedCache::SetShippedDirectory("");
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  fs::path path;
};

// What a launch made or read, to compare with another launch's.
struct Launched {
  std::vector<uint8_t> icons;
  std::map<std::string, std::vector<float>> clips;
  int levels = 0;
  bool mesh = false;
};

// The launch of a player whose next level is `level`, to the end of its first frame (where the level
// sets up and finds its navigation mesh). The cache directories are the caller's.
Launched Launch(int level) {
  RegisterAllTypes();
  ResetShippedAssets();
  TestWorld world;
  JsonSceneSource source{ShippedAssetsDir()};
  Settings::SetInt(keys::kActiveLevel, level);
  LoadShippedScene(world, source);
  world.Frames(1);
  Launched out;
  if (const auto* atlas = AssetDatabase::Get().Find<SpriteAtlas>("ui_icons")) out.icons = atlas->pixels;
  for (const Asset* a : AssetDatabase::Get().All())
    if (const auto* clip = dynamic_cast<const AudioClip*>(a)) out.clips[clip->id] = clip->samples;
  if (LevelControl::Instance) out.levels = static_cast<int>(LevelControl::Instance->LevelList.size());
  out.mesh = world.scene().System<NavigationWorld>().hasMesh();
  return out;
}

bool HaveBuildsCache() {
  std::error_code ec;
  return kBuildsCache[0] != '\0' && fs::is_directory(kBuildsCache, ec) && !fs::is_empty(kBuildsCache, ec);
}

TEST(ShippedCache, EveryLevelStartsFromTheBuildsCacheWithNothingMade) {
  ASSERT_TRUE(HaveBuildsCache()) << "the build fills " << kBuildsCache;
  TempDir guard;
  DerivedCache::SetDirectory("");  // a fresh install: nothing of the user's
  DerivedCache::SetShippedDirectory(kBuildsCache);
  int levels = 1;
  for (int level = 0; level < levels; ++level) {
    SCOPED_TRACE("level index " + std::to_string(level));
    DerivedCache::SetShippedDirectory(kBuildsCache);  // counts from here
    const Launched l = Launch(level);
    levels = l.levels;
    ASSERT_GT(levels, 1);
    EXPECT_TRUE(l.mesh);
    EXPECT_FALSE(l.icons.empty());
    EXPECT_EQ(DerivedCache::misses(), 0) << "something the launch asked for is not in the build's cache";
    EXPECT_EQ(DerivedCache::rejected(), 0);
    // The icons, each synthesised clip and the level's mesh.
    EXPECT_GE(DerivedCache::shippedLoads(), 3);
  }
}

TEST(ShippedCache, AnEntryThatCannotBeTrustedIsMadeAgainAndKeptForTheUserOnly) {
  ASSERT_TRUE(HaveBuildsCache()) << "the build fills " << kBuildsCache;
  // What a launch with no cache at all makes.
  DerivedCache::SetDirectory("");
  DerivedCache::SetShippedDirectory("");
  const Launched made = Launch(0);
  ASSERT_TRUE(made.mesh);
  ASSERT_FALSE(made.icons.empty());
  ASSERT_FALSE(made.clips.empty());

  struct Case {
    const char* name;
    std::function<void(const fs::path&)> spoil;  // done to every file of the shipped copy
    bool refused;                                // found and passed over (not merely missing)
  };
  const Case cases[] = {
      {"a data byte changed",
       [](const fs::path& f) {
         std::string t = ReadFile(f);
         t[t.size() - 1] ^= 0x40;
         WriteFile(f, t);
       },
       true},
      {"made from other inputs (an older version of the data under the same name)",
       [](const fs::path& f) {
         std::string t = ReadFile(f);
         t[48] ^= 1;  // the first byte of the inputs, after the header
         WriteFile(f, t);
       },
       true},
      {"cut short", [](const fs::path& f) { WriteFile(f, ReadFile(f).substr(0, ReadFile(f).size() / 2)); }, true},
      {"missing", [](const fs::path& f) { fs::remove(f); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    const fs::path shipped = dir.path / "shipped", user = dir.path / "user";
    fs::copy(kBuildsCache, shipped);
    for (const auto& e : fs::directory_iterator(shipped)) c.spoil(e.path());
    const auto shippedBefore = Contents(shipped);

    DerivedCache::SetDirectory(user.string());
    DerivedCache::SetShippedDirectory(shipped.string());
    const Launched first = Launch(0);
    EXPECT_EQ(DerivedCache::shippedLoads(), 0) << "a spoiled entry was used";
    if (c.refused) {
      EXPECT_GE(DerivedCache::rejected(), 3);
    } else {
      EXPECT_EQ(DerivedCache::rejected(), 0);
    }
    EXPECT_GE(DerivedCache::stores(), 3) << "the icons, the clips and the mesh are kept for the next launch";
    EXPECT_TRUE(first.mesh);
    EXPECT_TRUE(first.icons == made.icons) << "the icons are drawn again, not read from the spoiled entry";
    EXPECT_TRUE(first.clips == made.clips) << "the sounds are synthesised again";
    EXPECT_EQ(Contents(shipped), shippedBefore) << "the shipped cache is never written";

    // The next launch reads what the first kept.
    DerivedCache::SetDirectory(user.string());
    const Launched second = Launch(0);
    EXPECT_EQ(DerivedCache::misses(), 0);
    EXPECT_EQ(DerivedCache::stores(), 0);
    EXPECT_GE(DerivedCache::loads(), 3);
    EXPECT_TRUE(second.mesh);
    EXPECT_TRUE(second.icons == made.icons);
    EXPECT_TRUE(second.clips == made.clips);
  }
}

}  // namespace
}  // namespace horde::test
