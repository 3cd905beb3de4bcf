#pragma once
// Loads the shipped scene (build index 0) as the game does at launch: a fresh asset database with
// the interface icons drawn by code, then the scene data under HORDE_ASSETS (set by the test main).
// Data that does not load stops the test at once with the loader's own message (a ShippedDataError,
// which the test framework reports as the test's failure), so no test goes on to use a scene or a
// template that is not there and crashes far from the cause.
#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "game_flow/level_control.h"
#include "game_flow/single_stage_manager.h"
#include "game_flow/stored_keys.h"
#include "platform/core/asset_database.h"
#include "platform/core/engine.h"
#include "platform/data/data_catalog.h"
#include "platform/data/json_scene_source.h"
#include "platform/input/scripted_session.h"
#include "platform/storage/settings.h"
#include "platform/ui/icon_atlas.h"
#include "platform/ui/rect_transform.h"
#include "test_world.h"

namespace horde::test {

struct ShippedDataError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

inline std::string ShippedAssetsDir() {
  const char* dir = std::getenv("HORDE_ASSETS");
  return dir ? dir : "assets";
}

// Empties the asset database and draws the icons again, as a fresh launch has them.
inline void ResetShippedAssets() {
  AssetDatabase::Get().Clear();
  BuildIconAtlas(AssetDatabase::Get());
}

// Opens the data and loads build index 0 now; throws ShippedDataError with the loader's errors.
inline void LoadShippedScene(TestWorld& world, JsonSceneSource& source) {
  DataErrors errors;
  if (!source.Open(errors)) throw ShippedDataError("the shipped data does not open:\n" + JoinErrors(errors));
  world.engine().SetSceneSource(&source);
  std::string error;
  if (!world.engine().LoadSceneNow(0, &error)) throw ShippedDataError("the shipped scene does not load:\n" + error);
}

// The object at `path` in the live scene; throws ShippedDataError when the shipped scene has none.
inline GameObject& FindShipped(TestWorld& world, const std::string& path) {
  GameObject* g = world.scene().Find(path);
  if (!g) throw ShippedDataError("the shipped scene has no object '" + path + "'");
  return *g;
}

// The stage manager at `path` under the scene's "Levels" object.
inline SingleStageManager& ShippedStage(TestWorld& world, const std::string& path) {
  auto* stage = FindShipped(world, "Levels/" + path).GetComponent<SingleStageManager>();
  if (!stage) throw ShippedDataError("'Levels/" + path + "' is not a stage");
  return *stage;
}

// Taps the middle of a shown element, through scripted input and the UI's pointer events.
inline void TapElement(ScriptedInputSession& input, GameObject& element) {
  input.Tap(element.GetComponent<RectTransform>()->screenPosition());
}

// Loads the shipped scene to play the stored level at `index` and starts it with a tap in the
// middle of the screen, as a player does.
inline void StartShippedLevel(TestWorld& world, JsonSceneSource& source, ScriptedInputSession& input, int index) {
  Settings::SetInt(keys::kActiveLevel, index);
  LoadShippedScene(world, source);
  world.Frames(1);
  input.Tap({360, 640});
  ASSERT_TRUE(LevelControl::Instance && LevelControl::Instance->LevelStarted) << "level index " << index;
}

// Loads a template file of the shipped data and answers the prototype of template `id`; throws
// ShippedDataError with the loader's errors.
inline const GameObject& LoadShippedTemplate(DataCatalog& catalog, AssetDatabase& db, const std::string& file,
                                             const std::string& id) {
  DataErrors errors;
  if (!catalog.LoadTemplateFile(file, errors)) throw ShippedDataError(file + " does not load:\n" + JoinErrors(errors));
  const Template* t = db.Find<Template>(id);
  if (!t || !t->prototype) throw ShippedDataError(file + " has no template '" + id + "'");
  return *t->prototype;
}

}  // namespace horde::test
