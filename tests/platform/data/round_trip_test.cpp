// Every field kind written by the scene writer and read back by the loader, and the other spellings
// the format accepts for the same values.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "data_test_types.h"
#include "platform/data/scene_writer.h"

namespace horde::test {
namespace {

using Json = nlohmann::ordered_json;

// Equal as JSON, numbers within a small tolerance (rotations go through Euler angles).
bool SameJson(const Json& a, const Json& b, std::string& where) {
  // Numbers come before the type check because JSON keeps integers and floats as different types:
  // 4 and 4.0 must count as equal here.
  if (a.is_number() && b.is_number()) {
    if (std::fabs(a.get<double>() - b.get<double>()) <= 1e-3) return true;
    where += " (" + a.dump() + " vs " + b.dump() + ")";
    return false;
  }
  // For arrays and objects size is the element count, and equal sizes are what let the object
  // branch below look in one direction only. Strings, booleans and numbers have size 1 and null
  // has 0, so those pass on by type.
  if (a.type() != b.type() || a.size() != b.size()) {
    where += " (" + a.dump() + " vs " + b.dump() + ")";
    return false;
  }
  if (a.is_array()) {
    for (size_t i = 0; i < a.size(); ++i) {
      std::string w = where + "/" + std::to_string(i);
      // Each element extends a copy of the path, and the copy is handed up only on a mismatch. The
      // caller so gets the full place of the first difference, such as "/objects/0/name ("A" vs
      // "B")".
      if (!SameJson(a[i], b[i], w)) return where = w, false;
    }
    return true;
  }
  if (a.is_object()) {
    // Keys are looked up by name, so their order does not matter although ordered_json keeps it.
    // With equal sizes, finding every key of a in b means that b has no extra ones.
    for (auto it = a.begin(); it != a.end(); ++it) {
      std::string w = where + "/" + it.key();
      if (!b.contains(it.key())) return where = w + " (missing)", false;
      if (!SameJson(it.value(), b[it.key()], w)) return where = w, false;
    }
    return true;
  }
  // Strings, booleans and nulls end up here and must match exactly.
  if (a != b) where += " (" + a.dump() + " vs " + b.dump() + ")";
  return a == b;
}

// A scene built in code with a value for each field kind, and the text a file of it would hold.
// The fields of kinds point at c1, c2 and spawn inside this same object, so a Source must stay
// where it was built and outlive the use of its scene.
struct Source {
  Scene scene{nullptr, "source", 0};
  Curve c1, c2;
  Template spawn;
  GameObject *rig, *a, *b, *holder;
  Marker* markA;
  BossMarker* markB;
  AllKinds* kinds;

  // Objects and components are made before the handles and pointers that refer to them; the
  // Holder, which refers to the rest, is filled last.
  Source() {
    c1.id = "c1";
    c1.keys = {0.0f, 0.5f, 1.0f};
    c1.duration = 2.5f;
    c1.next = &c2;
    c2.id = "c2";
    c2.keys = {1.0f};
    spawn.id = "spawn";
    // The prototype belongs to the template and not to the scene, so SceneText has to write it
    // separately.
    spawn.prototype = std::make_unique<GameObject>("Proto");
    spawn.prototype->AddComponent<Marker>()->label = "proto";

    rig = scene.CreateObject("Rig");
    rig->tag = "Player";
    rig->SetLayer(9);
    rig->transform().SetLocalPosition({1, 2, 3});
    rig->transform().SetLocalEulerAngles({10, 20, 30});
    rig->transform().SetLocalScale({2, 2, 2});
    // A is created before B, and the test relies on that order when it expects A as the first
    // child of the loaded Rig.
    a = scene.CreateObject("A", rig);
    markA = a->AddComponent<Marker>();
    markA->label = "a";
    b = scene.CreateObject("B", rig);
    // The object is switched off here and its component further down; these are two separate
    // flags, and the test reads both back.
    b->SetActive(false);
    markB = b->AddComponent<BossMarker>();
    markB->label = "b";
    markB->power = 7;
    markB->SetEnabled(false);
    holder = scene.CreateObject("Holder");
    kinds = holder->AddComponent<AllKinds>();
    kinds->Flag = true;
    kinds->Count = 42;
    // 0.1f has no exact decimal of one digit in binary, and the test compares it with EXPECT_EQ,
    // so writing and reading must give back the very same float.
    kinds->Speed = 0.1f;
    kinds->Label = "hello \"world\"";
    kinds->Temper = Mood::Angry;
    kinds->Size = {1.5f, -2};
    kinds->Offset = {0.25f, 0.5f, -0.75f};
    kinds->Weights = {1, 2, 3, 4};
    kinds->Tint = Color(1, 0.5f, 0.25f, 0.75f);
    kinds->Turn = math::Euler(30, 45, 60);
    kinds->Target = Handle<GameObject>(b);
    // The field is a Handle of Marker but holds the derived BossMarker, so the reference must lead
    // back to that component.
    kinds->Mark = Handle<Marker>(markB);
    kinds->Shape = &c1;
    kinds->Spawn = &spawn;
    kinds->Info = Stats{3, 1.25f, {7, 8}};
    kinds->Numbers = {0, 5, 10};
    kinds->Waypoints = {Handle<GameObject>(a), Handle<GameObject>(b), Handle<GameObject>(holder)};
    kinds->Marks = {Handle<Marker>(markA), Handle<Marker>(markB)};
    // The reverse of the order in which SceneText lists the assets, so a list rebuilt in file
    // order would be noticed.
    kinds->Shapes = {&c2, &c1};
    // The first element has a zero weight and no scores. A struct field absent from the file gets
    // its default, which is 0.5 for the weight, so the zero has to be written out.
    kinds->History = {Stats{1, 0, {}}, Stats{2, 2.5f, {1}}};
  }

  std::string SceneText() const {
    // The scene writer's text holds the objects, while their references name assets and templates
    // by id. Both lists are added to the same document so that the loader can resolve them; c1
    // stands before the c2 it refers to, which makes that a forward reference.
    Json doc = Json::parse(WriteSceneJson(scene));
    doc["assets"] = Json::array({Json::parse(WriteAssetJson(c1)), Json::parse(WriteAssetJson(c2))});
    doc["templates"] = Json::array({Json::parse(WriteTemplateJson(*spawn.prototype, "spawn"))});
    return doc.dump(2);
  }
};

TEST(DataRoundTrip, EveryFieldKindSurvivesWritingAndReading) {
  DataFixture f;
  Source src;
  Scene loaded(nullptr, "loaded", 0);
  ASSERT_TRUE(f.catalog.LoadSceneText(loaded, src.SceneText(), "round_trip.scene.json", f.errors)) << f.Errors();

  GameObject* holder = loaded.Find("Holder");
  GameObject* a = loaded.Find("Rig/A");
  GameObject* b = loaded.Find("Rig/B");
  // The later lines use these pointers without checking, so a missing object has to end the test
  // here.
  ASSERT_TRUE(holder && a && b);
  auto* k = holder->GetComponent<AllKinds>();
  ASSERT_NE(k, nullptr);
  EXPECT_TRUE(k->Flag);
  EXPECT_EQ(k->Count, 42);
  EXPECT_EQ(k->Speed, 0.1f);
  EXPECT_EQ(k->Label, "hello \"world\"");
  EXPECT_EQ(k->Temper, Mood::Angry);
  EXPECT_EQ(k->Size, Vec2(1.5f, -2));
  EXPECT_EQ(k->Offset, Vec3(0.25f, 0.5f, -0.75f));
  EXPECT_EQ(k->Weights, Vec4(1, 2, 3, 4));
  EXPECT_EQ(k->Tint, Color(1, 0.5f, 0.25f, 0.75f));
  EXPECT_LT(math::Angle(k->Turn, math::Euler(30, 45, 60)), 0.01f);
  EXPECT_EQ(k->Target.Get(), b);
  EXPECT_EQ(k->Mark.Get(), b->GetComponent<BossMarker>()) << "a Marker field holds the BossMarker";
  ASSERT_TRUE(k->Shape);
  EXPECT_EQ(k->Shape->id, "c1");
  EXPECT_EQ(k->Shape->keys, (std::vector<float>{0.0f, 0.5f, 1.0f}));
  EXPECT_EQ(k->Shape->duration, 2.5f);
  ASSERT_TRUE(k->Shape->next);
  EXPECT_EQ(k->Shape->next->id, "c2") << "an asset refers to another asset";
  EXPECT_TRUE(k->Shape->prepared);
  ASSERT_TRUE(k->Spawn && k->Spawn->prototype);
  EXPECT_EQ(k->Spawn->prototype->name, "Proto");
  EXPECT_EQ(k->Spawn->prototype->GetComponent<Marker>()->label, "proto");
  EXPECT_EQ(k->Info, (Stats{3, 1.25f, {7, 8}}));
  EXPECT_EQ(k->Numbers, (std::vector<int>{0, 5, 10}));
  ASSERT_EQ(k->Waypoints.size(), 3u);
  EXPECT_EQ(k->Waypoints[0].Get(), a);
  EXPECT_EQ(k->Waypoints[1].Get(), b);
  EXPECT_EQ(k->Waypoints[2].Get(), holder);
  ASSERT_EQ(k->Marks.size(), 2u);
  EXPECT_EQ(k->Marks[0].Get(), a->GetComponent<Marker>());
  EXPECT_EQ(k->Marks[1].Get(), b->GetComponent<BossMarker>());
  ASSERT_EQ(k->Shapes.size(), 2u);
  EXPECT_EQ(k->Shapes[0]->id, "c2");
  EXPECT_EQ(k->Shapes[1]->id, "c1");
  EXPECT_EQ(k->History, (std::vector<Stats>{Stats{1, 0, {}}, Stats{2, 2.5f, {1}}}));

  GameObject* rig = loaded.Find("Rig");
  EXPECT_EQ(rig->tag, "Player");
  EXPECT_EQ(rig->layer(), 9);
  EXPECT_EQ(rig->transform().localPosition(), Vec3(1, 2, 3));
  EXPECT_LT(math::Angle(rig->transform().localRotation(), math::Euler(10, 20, 30)), 0.01f);
  EXPECT_EQ(rig->transform().localScale(), Vec3(2, 2, 2));
  EXPECT_FALSE(b->activeSelf());
  EXPECT_FALSE(b->GetComponent<BossMarker>()->enabled());
  EXPECT_EQ(b->GetComponent<BossMarker>()->power, 7);
  ASSERT_EQ(rig->childCount(), 2u);
  EXPECT_EQ(rig->child(0), a) << "hierarchy order is kept";

  // Writing what was read gives the same data again.
  std::string where;
  // Catches differences in the scene that the single checks above do not look at. Assets and
  // templates are not part of this comparison.
  EXPECT_TRUE(SameJson(Json::parse(WriteSceneJson(src.scene)), Json::parse(WriteSceneJson(loaded)), where)) << where;
}

TEST(DataRoundTrip, OtherSpellingsOfTheSameValues) {
  DataFixture f;
  const std::string text = R"({
    "objects": [
      {"name": "Holder", "scale": 3, "components": [
        {"type": "AllKinds", "Tint": "#ff800080", "Mark": "Other", "Target": {"object": "Other"}, "Count": 4.0,
         "Turn": [0, 90, 0]},
        {"type": "AllKinds", "Tint": [0.5, 0.5, 0.5], "Mark": {"object": "Other", "component": "BossMarker"},
         "Target": null, "Shape": null}
      ]},
      {"name": "Other", "components": [{"type": "Marker"}, {"type": "BossMarker"}]}
    ]})";
  Scene s(nullptr, "s", 0);
  ASSERT_TRUE(f.catalog.LoadSceneText(s, text, "spellings.scene.json", f.errors)) << f.Errors();
  GameObject* holder = s.Find("Holder");
  GameObject* other = s.Find("Other");
  std::vector<AllKinds*> k;
  // The Holder carries two AllKinds, so all of them are collected; k[0] is the first in the file,
  // with the hex tint, and k[1] the one with the array.
  holder->GetComponents(k);
  ASSERT_EQ(k.size(), 2u);
  EXPECT_EQ(holder->transform().localScale(), Vec3(3, 3, 3)) << "a number is a uniform scale";
  // "#ff800080" is read as pairs for red, green, blue and alpha: ff is 255/255, 80 is 128/255
  // (about 0.502) and 00 is 0.
  EXPECT_NEAR(k[0]->Tint.r, 1.0f, 1e-6);
  EXPECT_NEAR(k[0]->Tint.g, 128 / 255.0f, 1e-6);
  EXPECT_NEAR(k[0]->Tint.b, 0.0f, 1e-6);
  EXPECT_NEAR(k[0]->Tint.a, 128 / 255.0f, 1e-6);
  // Both components of Other fit a Marker field, so this result depends on the plain Marker being
  // listed first in the text.
  EXPECT_EQ(k[0]->Mark.Get(), other->GetComponent<Marker>()) << "a bare path picks the first fitting component";
  EXPECT_EQ(k[0]->Target.Get(), other);
  EXPECT_EQ(k[0]->Count, 4) << "a whole number written with a decimal point is an integer";
  EXPECT_LT(math::Angle(k[0]->Turn, math::Euler(0, 90, 0)), 0.01f);
  EXPECT_EQ(k[1]->Tint, Color(0.5f, 0.5f, 0.5f, 1.0f)) << "three channels mean opaque";
  EXPECT_EQ(k[1]->Mark.Get(), other->GetComponent<BossMarker>()) << "a named type skips the plain Marker";
  // Null is accepted as a reference to nothing. The null Shape is checked only by the load
  // succeeding.
  EXPECT_FALSE(k[1]->Target);
}

}  // namespace
}  // namespace horde::test
