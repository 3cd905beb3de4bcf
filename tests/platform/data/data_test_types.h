#pragma once
// Reflected types for the data tests: one field of every kind, a component hierarchy for references
// by base type, an asset type that can reject itself, and a probe that records its hooks.
#include <string>
#include <vector>

#include "platform/core/asset_database.h"
#include "platform/core/component.h"
#include "platform/data/data_catalog.h"

namespace horde::test {

enum class Mood { Calm = 0, Angry = 2 };

struct Stats {
  HORDE_STRUCT(Stats)
 public:
  int Level = 1;
  float Weight = 0.5f;
  std::vector<int> Scores;
  bool operator==(const Stats&) const = default;
};

class Curve : public Asset {
  HORDE_ASSET(Curve)
 public:
  std::vector<float> keys;
  float duration = 1.0f;
  AssetRef<Curve> next;
  bool prepared = false;
  bool Prepare(std::string& error) override;
};

class Marker : public Component {
  HORDE_COMPONENT(Marker, Component)
 public:
  std::string label;
};

class BossMarker : public Marker {
  HORDE_COMPONENT(BossMarker, Marker)
 public:
  int power = 0;
};

class AllKinds : public Component {
  HORDE_COMPONENT(AllKinds, Component)
 public:
  bool Flag = false;
  int Count = 0;       // >= 0
  float Speed = 0.0f;  // >= 0
  std::string Label;
  Mood Temper = Mood::Calm;
  Vec2 Size{0, 0};
  Vec3 Offset{0, 0, 0};
  Vec4 Weights{0, 0, 0, 0};
  Color Tint;
  Quat Turn{1, 0, 0, 0};
  Handle<GameObject> Target;
  Handle<Marker> Mark;
  AssetRef<Curve> Shape;
  AssetRef<Template> Spawn;
  Stats Info;
  std::vector<int> Numbers;  // each >= 0
  std::vector<Handle<GameObject>> Waypoints;
  std::vector<Handle<Marker>> Marks;
  std::vector<AssetRef<Curve>> Shapes;
  std::vector<Stats> History;
};

// A pool that needs at least one clip and a non-negative duration.
class Pool : public Component {
  HORDE_COMPONENT(Pool, Component)
 public:
  int Size = 0;
  float Duration = 0.0f;
  std::vector<AssetRef<Curve>> Clips;
};

// Appends "<label>:<hook>" to the journal; at creation also notes what its Target is.
class Probe : public Component {
  HORDE_COMPONENT(Probe, Component)
 public:
  static std::vector<std::string> journal;
  std::string label = "p";
  Handle<GameObject> Target;
  void OnCreate() override;
  void OnEnable() override { journal.push_back(label + ":enable"); }
  void OnStart() override { journal.push_back(label + ":start"); }
};

void RegisterDataTestTypes();

// The fixtures folder beside this file.
std::string FixturesDir();

// A catalog over the fixtures folder with a database of its own.
struct DataFixture {
  AssetDatabase db;
  DataCatalog catalog{FixturesDir(), db};
  DataErrors errors;
  DataFixture() { RegisterDataTestTypes(); }
  std::string Errors() const { return JoinErrors(errors); }
};

}  // namespace horde::test

HORDE_ENUM(horde::test::Mood, {{"Calm", 0}, {"Angry", 2}})
