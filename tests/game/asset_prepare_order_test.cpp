// Sounds and meshes are prepared on worker threads while the load goes on building templates and
// objects; what they say when they cannot be used still comes in file order, each error where it
// would have been had every asset been prepared in line: after the errors of reading the assets,
// before those of the templates and objects built after them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/all_types.h"
#include "platform/data/data_catalog.h"
#include "temp_dir.h"

namespace horde::test {
namespace {

std::string BadMesh(int i) {
  return R"({"type": "Mesh", "id": "bad_mesh_)" + std::to_string(i) + R"(", "parts": []})";
}
std::string BadClip(int i) {
  return R"({"type": "AudioClip", "id": "bad_clip_)" + std::to_string(i) + R"(", "file": "/no/such/folder/clip.wav"})";
}
std::string GoodClip(int i) {
  return R"({"type": "AudioClip", "id": "good_clip_)" + std::to_string(i) +
         R"(", "parts": [{"wave": "Sine", "length": 0.02, "frequency": 440}]})";
}

TEST(AssetPrepareOrder, ErrorsOfSoundsAndMeshesComeInFileOrderBeforeTheTemplatesErrors) {
  RegisterAllTypes();
  TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  // Many of each, mixed with good ones and with an asset that fails while it is read, so that the
  // workers finish out of order.
  std::vector<std::string> assets;
  std::vector<std::string> expected;
  for (int i = 0; i < 6; ++i) {
    const size_t at = assets.size();
    assets.push_back(BadMesh(i));
    expected.push_back("/assets/" + std::to_string(at) + ": Mesh 'bad_mesh_" + std::to_string(i) + "' is not usable");
    assets.push_back(GoodClip(i));
    assets.push_back(BadClip(i));
    expected.push_back("/assets/" + std::to_string(at + 2) + ": AudioClip 'bad_clip_" + std::to_string(i) +
                       "' is not usable");
  }
  assets.push_back(R"({"type": "Mesh", "id": "read_badly", "primitive": "Blob"})");
  expected.insert(expected.begin(), "/assets/18/primitive:");  // said while reading, before any preparing
  std::string scene = "{\"assets\": [";
  for (size_t i = 0; i < assets.size(); ++i) scene += (i ? ",\n" : "\n") + assets[i];
  scene += R"(],
  "templates": [{"id": "t", "components": [{"type": "NoSuchComponent"}]}],
  "objects": [{"name": "A", "components": [{"type": "AlsoNoSuchComponent"}]}]})";
  expected.push_back("/templates/0/components/0/type: unknown component type 'NoSuchComponent'");
  expected.push_back("/objects/0/components/0/type: unknown component type 'AlsoNoSuchComponent'");
  WriteBytes(dir / "scene.json", scene);

  AssetDatabase db;
  DataCatalog catalog(dir.path(), db);
  Scene target(nullptr, "scene", 0);
  DataErrors errors;
  EXPECT_FALSE(catalog.LoadScene(target, "scene.json", errors));
  std::string said;
  for (const DataError& e : errors) said += e.where + ": " + e.message + "\n";
  ASSERT_EQ(errors.size(), expected.size()) << said;
  for (size_t i = 0; i < expected.size(); ++i) {
    const std::string line = errors[i].where + ": " + errors[i].message;
    EXPECT_EQ(line.rfind(expected[i], 0), 0u)
        << "error " << i << " is\n  " << line << "\nexpected\n  " << expected[i] << "...\nall:\n"
        << said;
  }
  EXPECT_EQ(db.Find("good_clip_0"), nullptr) << "a load with errors publishes nothing";
}

}  // namespace
}  // namespace horde::test
