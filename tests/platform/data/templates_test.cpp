// Templates: prototypes that never go live, copied with their fields and internal references
// pointing at the copy; nested templates, variants and overrides; the lifecycle of copies.
#include <gtest/gtest.h>

#include "data_test_types.h"
#include "test_world.h"

namespace horde::test {
namespace {

// A zombie whose root refers into itself; a horde of two zombies that refers into both.
const char* kTemplates = R"(
  {"id": "zombie", "name": "Zombie", "components": [
     {"type": "AllKinds", "Count": 1, "Target": "Body/Head", "Mark": "Body", "Waypoints": [".", "Body"]}],
   "children": [{"name": "Body", "components": [{"type": "Marker", "label": "body"}],
                 "children": [{"name": "Head", "components": [{"type": "Probe", "label": "head", "Target": "."}]}]}]},
  {"id": "big_zombie", "template": "zombie", "scale": 2,
   "overrides": [{"component": "AllKinds", "fields": {"Count": 9}}, {"object": "Body", "layer": 17}]},
  {"id": "horde", "components": [{"type": "AllKinds", "Target": "Lead/Body/Skull", "Mark": "Tail/Body"}],
   "children": [
     {"template": "zombie", "name": "Lead",
      "overrides": [{"component": "AllKinds", "fields": {"Count": 5, "Target": "./Body"}},
                    {"object": "Body/Head", "name": "Skull"}]},
     {"template": "zombie", "name": "Tail"}]}
)";

// Wraps the given objects in a scene text that declares kTemplates first. The argument is the
// inside of a JSON array, so several objects are separated by commas and carry no outer brackets.
std::string SceneWith(const std::string& objects) {
  return std::string(R"({"templates": [)") + kTemplates + R"(], "objects": [)" + objects + "]}";
}

// Makes two copies of one template side by side. Their inner names are identical, so the checks
// compare pointers: a reference left on the sibling or on the prototype would have the right name
// but the wrong address.
TEST(DataTemplates, EachCopyRefersToItselfAndThePrototypeStaysApart) {
  DataFixture f;
  // The journal is static and shared by every Probe, so entries of an earlier test must go before
  // the emptiness check at the end means anything.
  Probe::journal.clear();
  Scene s(nullptr, "s", 0);
  ASSERT_TRUE(f.catalog.LoadSceneText(s, SceneWith(R"(
      {"name": "Enemies", "children": [{"template": "zombie", "name": "Z1", "position": [1, 0, 0]},
                                       {"template": "zombie", "name": "Z2", "rotation": [0, 90, 0]}]})"),
                                      "t.scene.json", f.errors))
      << f.Errors();
  for (const char* name : {"Enemies/Z1", "Enemies/Z2"}) {
    SCOPED_TRACE(name);
    GameObject* z = s.Find(name);
    ASSERT_NE(z, nullptr);
    auto* k = z->GetComponent<AllKinds>();
    EXPECT_EQ(k->Target.Get(), z->Find("Body/Head"));
    EXPECT_EQ(k->Mark.Get(), z->Find("Body")->GetComponent<Marker>());
    ASSERT_EQ(k->Waypoints.size(), 2u);
    EXPECT_EQ(k->Waypoints[0].Get(), z);
    EXPECT_EQ(z->Find("Body/Head")->GetComponent<Probe>()->Target.Get(), z) << "'.' is the template root";
  }
  EXPECT_EQ(s.Find("Enemies/Z1")->transform().localPosition(), Vec3(1, 0, 0));
  // The rotation is compared as an angle with a small tolerance because converting from Euler
  // angles rounds; the position above is copied as written and can be compared exactly.
  EXPECT_LT(math::Angle(s.Find("Enemies/Z2")->transform().localRotation(), math::Euler(0, 90, 0)), 0.01f);

  const Template* zombie = f.db.Find<Template>("zombie");
  // Both the entry and its prototype are asserted, since the next line dereferences them.
  ASSERT_TRUE(zombie && zombie->prototype);
  const GameObject& proto = *zombie->prototype;
  EXPECT_EQ(proto.name, "Zombie");
  EXPECT_EQ(proto.GetComponent<AllKinds>()->Target.Get(), proto.Find("Body/Head")) << "the prototype keeps its own";
  // Z1 and Z2 are active, yet their hooks have not run either: this scene was loaded on its own
  // and never started in a TestWorld.
  EXPECT_TRUE(Probe::journal.empty()) << "nothing was live, no hook ran";
}

// Covers three ways to change a copy in one scene: overrides on templates nested in a template
// (Wave), a variant with its own values (big_zombie), and overrides written in the scene itself
// (Tweaked).
TEST(DataTemplates, NestedTemplatesVariantsAndOverrides) {
  DataFixture f;
  Scene s(nullptr, "s", 0);
  ASSERT_TRUE(f.catalog.LoadSceneText(s, SceneWith(R"({"template": "horde", "name": "Wave"},
                                                      {"template": "big_zombie"},
                                                      {"template": "zombie", "name": "Tweaked", "overrides": [
                                                         {"object": "Body", "component": "Marker",
                                                          "fields": {"label": "scene"}, "active": false}]})"),
                                      "t.scene.json", f.errors))
      << f.Errors();
  GameObject* wave = s.Find("Wave");
  ASSERT_NE(wave, nullptr);
  auto* horde = wave->GetComponent<AllKinds>();
  // The horde's own path says Skull while the zombie template still says Head. It resolves only if
  // the nested override has renamed the object before the horde's references are looked up.
  EXPECT_EQ(horde->Target.Get(), s.Find("Wave/Lead/Body/Skull")) << "renamed by an override inside the nest";
  // Lead and Tail both contain a Body; the first part of the path decides which copy is meant.
  EXPECT_EQ(horde->Mark.Get(), s.Find("Wave/Tail/Body")->GetComponent<Marker>());
  auto* lead = s.Find("Wave/Lead")->GetComponent<AllKinds>();
  EXPECT_EQ(lead->Count, 5);
  // The override is written inside horde, whose root has no child named Body, so the path can only
  // have been followed from Lead.
  EXPECT_EQ(lead->Target.Get(), s.Find("Wave/Lead/Body")) << "'./' starts at the instance";
  EXPECT_EQ(lead->Mark.Get(), s.Find("Wave/Lead/Body")->GetComponent<Marker>()) << "untouched fields keep the copy's";
  auto* tail = s.Find("Wave/Tail")->GetComponent<AllKinds>();
  // Tail comes from the same zombie template as Lead but has no overrides. Count 1 here against 5
  // there shows that an override stays within the one nested copy it is written for.
  EXPECT_EQ(tail->Count, 1);
  EXPECT_EQ(tail->Target.Get(), s.Find("Wave/Tail/Body/Head"));

  // Neither the scene entry nor big_zombie gives a name, so the object is found under zombie's
  // name and not under the variant's id.
  GameObject* big = s.Find("Zombie");
  ASSERT_NE(big, nullptr) << "a variant keeps its base's name";
  // The single number 2 in the template sets all three axes.
  EXPECT_EQ(big->transform().localScale(), Vec3(2, 2, 2));
  EXPECT_EQ(big->GetComponent<AllKinds>()->Count, 9);
  // An override that names an object but no component changes the object itself, here its layer.
  EXPECT_EQ(big->Find("Body")->layer(), 17);
  EXPECT_EQ(big->GetComponent<AllKinds>()->Target.Get(), big->Find("Body/Head"));

  GameObject* tweaked = s.Find("Tweaked");
  // One override entry carries both a component field and the object's active flag, and both must
  // take effect.
  EXPECT_EQ(tweaked->Find("Body")->GetComponent<Marker>()->label, "scene");
  EXPECT_FALSE(tweaked->Find("Body")->activeSelf());
  EXPECT_EQ(f.db.Find<Template>("zombie")->prototype->Find("Body")->GetComponent<Marker>()->label, "body")
      << "an override changes the copy only";
}

// First checks that a reference above the template root is rejected, then loads the corrected text
// into a running world and follows the order of hooks as inactive copies are shown.
TEST(DataTemplates, RuntimeCopiesMadeInactiveGetTheirCreationHookWhenFirstShown) {
  DataFixture f;
  Probe::journal.clear();
  const std::string text = R"({
    "templates": [
      {"id": "ghost", "active": false, "components": [{"type": "Probe", "label": "ghost"}]},
      {"id": "squad", "components": [{"type": "Probe", "label": "leader"}],
       "children": [{"name": "Reserve", "active": false, "components": [{"type": "Probe", "label": "reserve",
                                                                          "Target": ".."}]}]}
    ],
    "objects": [{"name": "Spawner"}]})";
  std::string badRef = text;  // ".." is not a path: templates cannot reach above their root
  DataErrors errors;
  Scene probe(nullptr, "p", 0);
  // The failing load gets its own fixture, scene and error list, so nothing it leaves behind can
  // mix with the later load through f.
  DataFixture g;
  EXPECT_FALSE(g.catalog.LoadSceneText(probe, badRef, "life.scene.json", errors));
  ASSERT_EQ(errors.size(), 1u) << JoinErrors(errors);
  // The location walks the JSON by zero-based index: templates[1] is squad, children[0] is
  // Reserve, and components[0] is its Probe.
  EXPECT_EQ(errors[0].where, "/templates/1/children/0/components/0/Target");

  std::string good = text;
  // The searched text must match the literal above to the space. If it is not found, find returns
  // npos and replace throws std::out_of_range.
  good.replace(good.find(R"("Target": "..")"), std::string(R"("Target": "..")").size(), R"("Target": ".")");
  TestWorld world;
  bool loaded = false;
  // The result is carried out in a variable because an ASSERT inside the lambda would leave only
  // the lambda, and the test would go on with a scene that failed to load.
  world.Start([&](Scene& s) { loaded = f.catalog.LoadSceneText(s, good, "life.scene.json", f.errors); });
  ASSERT_TRUE(loaded) << f.Errors();
  // A whole frame is run so that hooks which wait for a frame, such as start, would have had their
  // chance to show up.
  world.Frames(1);
  EXPECT_TRUE(Probe::journal.empty()) << "prototypes are never live";

  const Template* ghost = f.db.Find<Template>("ghost");
  // The copy takes its inactive state from the ghost template, although its parent Spawner is
  // active.
  GameObject* copy = world.scene().Instantiate(*ghost->prototype, world.scene().Find("Spawner"));
  EXPECT_FALSE(copy->activeSelf());
  EXPECT_TRUE(Probe::journal.empty()) << "an inactive copy is not created yet";
  // Create and enable have both run by the time SetActive returns; start comes only with the next
  // frame.
  copy->SetActive(true);
  EXPECT_EQ(Probe::journal, (std::vector<std::string>{"ghost:create", "ghost:enable"})) << "created inside SetActive";
  world.Frames(1);
  EXPECT_EQ(Probe::journal.back(), "ghost:start");

  Probe::journal.clear();
  GameObject* squad =
      world.scene().Instantiate(*f.db.Find<Template>("squad")->prototype, Vec3(1, 2, 3), Quat(1, 0, 0, 0));
  EXPECT_EQ(squad->transform().position(), Vec3(1, 2, 3));
  // The leader sits on the active root, so its hooks run inside Instantiate. Reserve shares that
  // call but adds nothing to the journal until it is shown.
  EXPECT_EQ(Probe::journal, (std::vector<std::string>{"leader:create", "leader:enable"})) << "the hidden child waits";
  Probe::journal.clear();
  GameObject* reserve = squad->Find("Reserve");
  reserve->SetActive(true);
  // The create entry already names the target, so the reference had been pointed at the copy
  // before the hook ran.
  EXPECT_EQ(Probe::journal, (std::vector<std::string>{"reserve:create target=squad", "reserve:enable"}))
      << "a template root is named after its id";
  EXPECT_EQ(reserve->GetComponent<Probe>()->Target.Get(), squad) << "the copy's reference points at the copy";
  EXPECT_NE(reserve, f.db.Find<Template>("squad")->prototype->Find("Reserve"));
}

// Loads three scenes through one catalog and one database, the third from the same file as the
// first, to show that shared assets are kept and not added again.
TEST(DataTemplates, TemplatesFromFilesAreLoadedOnceAcrossScenes) {
  DataFixture f;
  DataCatalog game(FixturesDir() + "/game", f.db);
  Scene main(nullptr, "main", 0), arena(nullptr, "arena", 1), again(nullptr, "main", 0);
  ASSERT_TRUE(game.LoadScene(main, "scenes/main.scene.json", f.errors)) << f.Errors();
  // This count is compared after both later loads, so arena may use only assets that main already
  // brought in. An asset of its own would break the comparison.
  const size_t assets = f.db.size();
  const Template* zombie = f.db.Find<Template>("zombie");
  ASSERT_NE(zombie, nullptr) << "the id comes from the file name";
  ASSERT_TRUE(game.LoadScene(arena, "scenes/arena.scene.json", f.errors)) << f.Errors();
  ASSERT_TRUE(game.LoadScene(again, "scenes/main.scene.json", f.errors)) << f.Errors();
  EXPECT_EQ(f.db.size(), assets) << "loading a scene again adds no duplicate";
  // The address must be unchanged, not just the id: an entry that was replaced would leave earlier
  // pointers behind.
  EXPECT_EQ(f.db.Find<Template>("zombie"), zombie);
  EXPECT_EQ(arena.Find("Arena/Boss")->transform().localScale(), Vec3(3, 3, 3));
  EXPECT_EQ(arena.Find("Arena/Boss")->layer(), 17);
  // The second load of main adds no assets, yet its references must still resolve to those already
  // in the database.
  EXPECT_EQ(again.Find("Levels/Level 1/Stage 2/Z2")->GetComponent<AllKinds>()->Shape->id, "run");
}

TEST(DataTemplates, ADatabaseClearedBehindTheCatalogsBackIsFilledAgain) {
  DataFixture f;
  DataCatalog game(FixturesDir() + "/game", f.db);
  Scene first(nullptr, "main", 0), second(nullptr, "main", 0);
  ASSERT_TRUE(game.LoadScene(first, "scenes/main.scene.json", f.errors)) << f.Errors();
  const size_t assets = f.db.size();
  // The catalog is not told about this. If it relied only on its own record of files already
  // loaded, the second load would skip them and leave the database empty.
  f.db.Clear();
  ASSERT_TRUE(game.LoadScene(second, "scenes/main.scene.json", f.errors)) << f.Errors();
  EXPECT_EQ(f.db.size(), assets);
  // The new scene must refer to the template entry now in the database, so its address is compared
  // with a fresh lookup.
  EXPECT_EQ(second.Find("Player")->GetComponent<AllKinds>()->Spawn.Get(), f.db.Find<Template>("zombie"));
}

}  // namespace
}  // namespace horde::test
