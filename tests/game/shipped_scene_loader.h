#pragma once
// Loads the shipped scene (build index 0) as the game does at launch: a fresh asset database with
// the interface icons drawn by code, then the scene data under HORDE_ASSETS (set by the test main).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/core/asset_database.h"
#include "platform/core/engine.h"
#include "platform/data/json_scene_source.h"
#include "platform/ui/icon_atlas.h"
#include "test_world.h"

namespace horde::test {

inline std::string ShippedAssetsDir() {
  const char* dir = std::getenv("HORDE_ASSETS");
  return dir ? dir : "assets";
}

// Empties the asset database and draws the icons again, as a fresh launch has them.
inline void ResetShippedAssets() {
  AssetDatabase::Get().Clear();
  BuildIconAtlas(AssetDatabase::Get());
}

// Opens the data and loads build index 0 now; use through ASSERT_NO_FATAL_FAILURE.
inline void LoadShippedScene(TestWorld& world, JsonSceneSource& source) {
  DataErrors errors;
  ASSERT_TRUE(source.Open(errors)) << JoinErrors(errors);
  world.engine().SetSceneSource(&source);
  std::string error;
  ASSERT_TRUE(world.engine().LoadSceneNow(0, &error)) << error;
}

}  // namespace horde::test
