// The shipped game's launch as the program makes it (the data files read and parsed on worker
// threads, sounds and meshes prepared side by side, the first scene built before it goes live) starts
// the very game a plain load starts: the same objects after the first frame, the same sounds.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/all_types.h"
#include "game_flow/level_control.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/random.h"
#include "platform/data/data_prefetch.h"
#include "platform/data/json_scene_source.h"
#include "platform/data/scene_writer.h"
#include "platform/render/mesh.h"
#include "shipped_scene_loader.h"
#include "test_world.h"

namespace horde::test {
namespace {

struct Started {
  std::string scene;  // the live scene written as data after its first frame
  std::map<std::string, std::vector<float>> clips;
  std::map<std::string, size_t> meshVertices;
  int levels = 0;
  int filesTaken = 0;  // documents the load took from the read-ahead
  bool builtAhead = false;
};

Started Launch(bool asTheProgram) {
  RegisterAllTypes();
  ResetShippedAssets();
  Random::Seed(1);
  TestWorld world;
  JsonSceneSource source{ShippedAssetsDir()};
  Started out;
  std::shared_ptr<DataPrefetch> prefetch;
  if (asTheProgram) {
    prefetch = std::make_shared<DataPrefetch>(ShippedAssetsDir());
    // Every file parsed by the workers before the load asks (a launch usually finds most of them so;
    // the ones it does not are parsed by the load, as a plain load parses all).
    prefetch->WaitUntilRead();
    DataErrors errors;
    if (!source.Open(errors)) throw ShippedDataError(JoinErrors(errors));
    source.catalog().UsePrefetch(prefetch);
    source.BuildAhead(world.engine(), 0);
    source.catalog().UsePrefetch(nullptr);
    out.builtAhead = source.catalog().hasSceneAhead();
    out.filesTaken = prefetch->taken();
  }
  LoadShippedScene(world, source);
  if (asTheProgram) out.builtAhead = out.builtAhead && !source.catalog().hasSceneAhead();
  world.Frames(1);
  out.scene = WriteSceneJson(world.scene());
  for (const Asset* a : AssetDatabase::Get().All()) {
    if (const auto* clip = dynamic_cast<const AudioClip*>(a)) out.clips[clip->id] = clip->samples;
    if (const auto* mesh = dynamic_cast<const Mesh*>(a)) out.meshVertices[mesh->id] = mesh->vertices().size();
  }
  if (LevelControl::Instance) out.levels = static_cast<int>(LevelControl::Instance->LevelList.size());
  return out;
}

TEST(ShippedLaunchAhead, StartsTheSameGameAsAPlainLoad) {
  const Started plain = Launch(false);
  const Started ahead = Launch(true);
  EXPECT_TRUE(ahead.builtAhead) << "the first scene was built ahead and handed over by its load";
  // The shipped scene reaches over a hundred files, each taken from the workers.
  EXPECT_GT(ahead.filesTaken, 100);
  EXPECT_GT(plain.levels, 1);
  EXPECT_EQ(ahead.levels, plain.levels);
  EXPECT_GT(plain.clips.size(), 10u);
  EXPECT_EQ(ahead.clips, plain.clips) << "every sound prepared on a worker thread is the sound prepared in line";
  EXPECT_GT(plain.meshVertices.size(), 10u);
  EXPECT_EQ(ahead.meshVertices, plain.meshVertices);
  EXPECT_EQ(ahead.scene, plain.scene);
}

}  // namespace
}  // namespace horde::test
