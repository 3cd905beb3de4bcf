// The tests' shared loaders of the shipped data stop a test with the loader's own message when the
// data does not load, instead of handing on a missing scene or template for the test to crash on.
#include "shipped_scene_loader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "app/all_types.h"
#include "platform/core/asset_database.h"
#include "platform/data/data_catalog.h"
#include "platform/data/json_scene_source.h"
#include "test_world.h"

namespace horde::test {
namespace {

namespace fs = std::filesystem;

// A copy of the shipped data with one sound recipe's sample rate out of its range: every scene and
// every template that includes the sounds then fails to load.
struct BrokenCopy {
  fs::path dir = fs::temp_directory_path() / ("horde-broken-data-" + std::to_string(::getpid()));
  BrokenCopy() {
    fs::remove_all(dir);
    fs::copy(ShippedAssetsDir(), dir, fs::copy_options::recursive);
    const fs::path file = dir / "audio" / "world.json";
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    std::string s = text.str();
    const std::string clip = "\"id\": \"coin\",";
    const size_t at = s.find(clip);
    EXPECT_NE(at, std::string::npos) << "the coin clip moved; pick another recipe to break";
    if (at != std::string::npos) s.insert(at + clip.size(), " \"sampleRate\": 5,");
    std::ofstream(file) << s;
  }
  ~BrokenCopy() { fs::remove_all(dir); }
};

struct LoaderCase {
  const char* name;
  std::function<void(const std::string& dir)> load;
};

class ShippedLoaderOnBrokenData : public ::testing::TestWithParam<LoaderCase> {
 protected:
  static void SetUpTestSuite() { RegisterAllTypes(); }
};

TEST_P(ShippedLoaderOnBrokenData, StopsWithTheLoadersMessage) {
  BrokenCopy broken;
  try {
    GetParam().load(broken.dir.string());
    ADD_FAILURE() << "the loader went on as if the data had loaded";
  } catch (const ShippedDataError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("audio/world.json"), std::string::npos) << what;
    EXPECT_NE(what.find("sampleRate"), std::string::npos) << what;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ShippedLoaderOnBrokenData,
                         ::testing::Values(LoaderCase{"scene",
                                                      [](const std::string& dir) {
                                                        ResetShippedAssets();
                                                        TestWorld world;
                                                        JsonSceneSource source{dir};
                                                        LoadShippedScene(world, source);
                                                      }},
                                           LoaderCase{"template",
                                                      [](const std::string& dir) {
                                                        AssetDatabase db;
                                                        DataCatalog catalog{dir, db};
                                                        LoadShippedTemplate(
                                                            catalog, db,
                                                            "templates/combat/explosion_object.template.json",
                                                            "explosion_object");
                                                      }}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace horde::test
