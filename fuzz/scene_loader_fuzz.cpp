// Feeds arbitrary bytes to the scene loader as a scene file. Includes and template files resolve
// against the data tests' fixtures folder, so the fuzzer can reach real files too. Besides crashes
// and sanitizer reports, it stops on a broken promise of the loader: a load fails exactly when it
// reports an error, and a failed load leaves the scene and the database empty.
#include <cstddef>
#include <cstdint>
#include <string>

#include "data_test_types.h"
#include "platform/core/log.h"
#include "platform/data/scene_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace horde;
  static const bool ready = [] {
    test::RegisterDataTestTypes();
    Log::SetConsoleEnabled(false);
    return true;
  }();
  (void)ready;

  const std::string text(reinterpret_cast<const char*>(data), size);
  AssetDatabase db;
  DataCatalog catalog(test::FixturesDir(), db);
  DataErrors errors;
  Scene scene(nullptr, "fuzz", 0);
  const bool ok = catalog.LoadSceneText(scene, text, "fuzz.scene.json", errors);
  if (ok != errors.empty()) __builtin_trap();
  if (!ok && (scene.rootCount() != 0 || db.size() != 0)) __builtin_trap();
  if (!ok) return 0;
  for (const Asset* a : db.All())
    if (const auto* t = dynamic_cast<const Template*>(a))
      if (t->prototype) scene.Instantiate(*t->prototype);
  (void)WriteSceneJson(scene);
  return 0;
}
