// References resolve after the whole scene is built, whatever the order in the file, and before
// any creation hook runs.
#include <gtest/gtest.h>

#include "data_test_types.h"
#include "test_world.h"

namespace horde::test {
namespace {

TEST(DataReferences, ResolveWhateverTheOrderInTheFile) {
  DataFixture f;
  // Objects come before the assets they use; the first object points at later ones and back.
  const std::string text = R"({
    "objects": [
      {"name": "First", "components": [{"type": "AllKinds",
        "Target": "Later/Child",
        "Mark": {"object": "Later/Child", "component": "BossMarker"},
        "Waypoints": ["Later", "First", "Later/Child"],
        "Marks": ["Later/Child", {"object": "Later/Child", "component": "BossMarker"}],
        "Shape": "late", "Shapes": ["late", "later"],
        "Info": {"Level": 2, "Scores": [1, 2]}}]},
      {"name": "Later", "components": [{"type": "AllKinds", "Target": "First", "Mark": "First"}],
       "children": [{"name": "Child", "components": [{"type": "Marker", "label": "plain"}, {"type": "BossMarker"}]}]}
    ],
    "assets": [
      {"type": "Curve", "id": "late", "keys": [1], "next": "later"},
      {"type": "Curve", "id": "later", "keys": [2]}
    ]
  })";
  Scene s(nullptr, "s", 0);
  // "First" carries no Marker, so Later's "Mark": "First" must fail alone; drop it to check the rest.
  std::string good = text;
  good.replace(good.find(R"(, "Mark": "First")"), std::string(R"(, "Mark": "First")").size(), "");
  ASSERT_TRUE(f.catalog.LoadSceneText(s, good, "order.scene.json", f.errors)) << f.Errors();
  GameObject* first = s.Find("First");
  GameObject* later = s.Find("Later");
  GameObject* child = s.Find("Later/Child");
  auto* a = first->GetComponent<AllKinds>();
  EXPECT_EQ(a->Target.Get(), child);
  EXPECT_EQ(a->Mark.Get(), child->GetComponent<BossMarker>());
  ASSERT_EQ(a->Waypoints.size(), 3u);
  EXPECT_EQ(a->Waypoints[0].Get(), later);
  EXPECT_EQ(a->Waypoints[1].Get(), first);
  EXPECT_EQ(a->Waypoints[2].Get(), child);
  ASSERT_EQ(a->Marks.size(), 2u);
  EXPECT_EQ(a->Marks[0].Get(), child->GetComponent<Marker>());
  EXPECT_EQ(a->Marks[0]->label, "plain");
  EXPECT_EQ(a->Marks[1].Get(), child->GetComponent<BossMarker>());
  ASSERT_TRUE(a->Shape);
  EXPECT_EQ(a->Shape->next->id, "later");
  ASSERT_EQ(a->Shapes.size(), 2u);
  EXPECT_EQ(a->Shapes[1]->id, "later");
  EXPECT_EQ(a->Info.Level, 2);
  EXPECT_EQ(a->Info.Weight, 0.5f) << "a struct field not in the file keeps its default";
  EXPECT_EQ(later->GetComponent<AllKinds>()->Target.Get(), first);
  EXPECT_EQ(f.db.Find<Curve>("late"), a->Shape.Get()) << "assets land in the database";

  DataErrors errors;
  Scene s2(nullptr, "s2", 0);
  DataFixture g;
  EXPECT_FALSE(g.catalog.LoadSceneText(s2, text, "order.scene.json", errors));
  ASSERT_EQ(errors.size(), 1u) << JoinErrors(errors);
  EXPECT_EQ(errors[0].where, "/objects/1/components/0/Mark");
}

TEST(DataReferences, AreSetBeforeAnyCreationHookAndEveryCreationPrecedesStarts) {
  DataFixture f;
  Probe::journal.clear();
  const std::string text = R"({"objects": [
      {"name": "A", "components": [{"type": "Probe", "label": "a", "Target": "B/Deep"}]},
      {"name": "B", "children": [{"name": "Deep", "components": [{"type": "Probe", "label": "deep", "Target": "A"}]}]},
      {"name": "Hidden", "active": false, "components": [{"type": "Probe", "label": "h", "Target": "A"}]}
  ]})";
  TestWorld world;
  bool loaded = false;
  world.Start([&](Scene& s) { loaded = f.catalog.LoadSceneText(s, text, "hooks.scene.json", f.errors); });
  ASSERT_TRUE(loaded) << f.Errors();
  world.Frames(1);
  EXPECT_EQ(Probe::journal, (std::vector<std::string>{"a:create target=Deep", "a:enable", "deep:create target=A",
                                                      "deep:enable", "a:start", "deep:start"}));
}

TEST(DataReferences, LibrariesAndSplicedFilesShareOneScene) {
  DataFixture f;
  DataCatalog game(FixturesDir() + "/game", f.db);
  Scene s(nullptr, "main", 0);
  ASSERT_TRUE(game.LoadScene(s, "scenes/main.scene.json", f.errors)) << f.Errors();
  // The level's objects come from a spliced file and point at objects of the main file and back.
  GameObject* level = s.Find("Levels/Level 1");
  ASSERT_NE(level, nullptr);
  GameObject* player = s.Find("Player");
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(level->GetComponent<AllKinds>()->Target.Get(), player);
  EXPECT_EQ(player->GetComponent<AllKinds>()->Target.Get(), s.Find("Levels/Level 1/Stage 2"));
  EXPECT_EQ(player->GetComponent<AllKinds>()->Shape->id, "walk") << "an asset of an included library";
  EXPECT_EQ(s.Find("Levels/Level 1/Stage 2")->GetComponent<AllKinds>()->Target.Get(), s.Find("Levels/Level 1/Stage 1"))
      << "in a spliced file, './' starts at the root object the file brings";
  ASSERT_EQ(s.Find("Levels")->childCount(), 3u);
  EXPECT_EQ(s.Find("Levels")->child(0)->name, "Intro") << "spliced objects take the place of the splice";
  EXPECT_EQ(s.Find("Levels")->child(1)->name, "Level 1");
  EXPECT_EQ(s.Find("Levels")->child(2)->name, "Outro");
}

}  // namespace
}  // namespace horde::test

namespace horde::test {
namespace {

// Each animation controller lives in a file of its own: a file that is one asset can be included
// and its asset used by id.
TEST(DataReferences, AnIncludedFileThatIsOneAssetProvidesThatAsset) {
  DataFixture f;
  Scene s(nullptr, "s", 0);
  const std::string text = R"({"include": ["single_asset/steep.json"],
    "objects": [{"name": "A", "components": [{"type": "AllKinds", "Shape": "steep"}]}]})";
  ASSERT_TRUE(f.catalog.LoadSceneText(s, text, "single.scene.json", f.errors)) << f.Errors();
  auto* a = s.Find("A")->GetComponent<AllKinds>();
  ASSERT_TRUE(a->Shape);
  EXPECT_EQ(a->Shape->id, "steep");
  EXPECT_EQ(a->Shape->keys.size(), 2u);
}

}  // namespace
}  // namespace horde::test

namespace horde::test {
namespace {

// Assets that code adds to the database before loading (the interface icons) belong to no file,
// so every file may name them; an asset from a file still has to be reached by an include.
TEST(DataReferences, AssetsMadeByCodeAreSeenFromEveryFile) {
  DataFixture f;
  auto made = std::make_unique<Curve>();
  made->id = "made_by_code";
  const Curve* madePtr = made.get();
  ASSERT_TRUE(f.db.Add(std::move(made)));
  Scene s(nullptr, "s", 0);
  ASSERT_TRUE(f.catalog.LoadSceneText(
      s, R"({"objects": [{"name": "A", "components": [{"type": "AllKinds", "Shape": "made_by_code"}]}]})",
      "code_asset.scene.json", f.errors))
      << f.Errors();
  EXPECT_EQ(s.Find("A")->GetComponent<AllKinds>()->Shape.Get(), madePtr);

  Scene other(nullptr, "other", 0);
  ASSERT_TRUE(f.catalog.LoadSceneText(other, R"({"assets": [{"type": "Curve", "id": "from_a_file", "keys": [1]}]})",
                                      "defines.scene.json", f.errors))
      << f.Errors();
  Scene third(nullptr, "third", 0);
  EXPECT_FALSE(f.catalog.LoadSceneText(
      third, R"({"objects": [{"name": "B", "components": [{"type": "AllKinds", "Shape": "from_a_file"}]}]})",
      "uses.scene.json", f.errors));
  EXPECT_NE(f.Errors().find("is its file included?"), std::string::npos) << f.Errors();
}

}  // namespace
}  // namespace horde::test
