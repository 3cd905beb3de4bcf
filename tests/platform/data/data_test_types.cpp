/*
 * Gives the data tests their reflected types: each Describe ties a key in the JSON fixtures to a
 * member, some with a lower limit, so a key changed here must change in the fixtures and in the
 * expected messages too. RegisterDataTestTypes makes the types known and has to run before a load
 * names them; DataFixture calls it in its constructor. Probes write to one static journal, which
 * shows the order of hooks across objects but also outlives a single test.
 */
#include "data_test_types.h"

#include <filesystem>

#include "platform/data/module.h"

namespace horde::test {

HORDE_DEFINE_STRUCT(Stats)
void Stats::Describe(TypeBuilder<Stats>& b) {
  b.Field("Level", &Stats::Level).Field("Weight", &Stats::Weight).Field("Scores", &Stats::Scores);
}

HORDE_DEFINE_STRUCT(Curve)
void Curve::Describe(TypeBuilder<Curve>& b) {
  b.Field("keys", &Curve::keys).Field("duration", &Curve::duration, {.min = 0.0}).Field("next", &Curve::next);
}
// Rejects a curve without keys; the error text ends up in the load's message after "is not
// usable:". The flag is set only on success, so a test can tell that this step ran.
bool Curve::Prepare(std::string& error) {
  if (keys.empty()) {
    error = "a curve needs at least one key";
    return false;
  }
  prepared = true;
  return true;
}

HORDE_DEFINE_COMPONENT(Marker)
void Marker::Describe(TypeBuilder<Marker>& b) {
  b.Field("label", &Marker::label);
}

HORDE_DEFINE_COMPONENT(BossMarker)
void BossMarker::Describe(TypeBuilder<BossMarker>& b) {
  b.Field("power", &BossMarker::power);
}

HORDE_DEFINE_COMPONENT(AllKinds)
void AllKinds::Describe(TypeBuilder<AllKinds>& b) {
  b.Field("Flag", &AllKinds::Flag)
      .Field("Count", &AllKinds::Count, {.min = 0.0})
      .Field("Speed", &AllKinds::Speed, {.min = 0.0})
      .Field("Label", &AllKinds::Label)
      .Field("Temper", &AllKinds::Temper)
      .Field("Size", &AllKinds::Size)
      .Field("Offset", &AllKinds::Offset)
      .Field("Weights", &AllKinds::Weights)
      .Field("Tint", &AllKinds::Tint)
      .Field("Turn", &AllKinds::Turn)
      .Field("Target", &AllKinds::Target)
      .Field("Mark", &AllKinds::Mark)
      .Field("Shape", &AllKinds::Shape)
      .Field("Spawn", &AllKinds::Spawn)
      .Field("Info", &AllKinds::Info)
      .Field("Numbers", &AllKinds::Numbers, {.min = 0.0})
      .Field("Waypoints", &AllKinds::Waypoints)
      .Field("Marks", &AllKinds::Marks)
      .Field("Shapes", &AllKinds::Shapes)
      .Field("History", &AllKinds::History);
}

HORDE_DEFINE_COMPONENT(Pool)
void Pool::Describe(TypeBuilder<Pool>& b) {
  // On Clips the limit applies to the number of items, so an empty list is refused; on the two
  // plain numbers it applies to the value.
  b.Field("Size", &Pool::Size, {.min = 0.0})
      .Field("Duration", &Pool::Duration, {.min = 0.0})
      .Field("Clips", &Pool::Clips, {.min = 1.0});
}

std::vector<std::string> Probe::journal;
HORDE_DEFINE_COMPONENT(Probe)
void Probe::Describe(TypeBuilder<Probe>& b) {
  b.Field("label", &Probe::label).Field("Target", &Probe::Target);
}
// Adds the target's name only if the handle is already set at creation, which shows whether
// references were filled in before this hook.
void Probe::OnCreate() {
  journal.push_back(label + ":create" + (Target ? " target=" + Target->name : std::string()));
}

void RegisterDataTestTypes() {
  RegisterDataTypes();
  Stats::StaticType();
  Curve::StaticType();
  Marker::StaticType();
  BossMarker::StaticType();
  AllKinds::StaticType();
  Pool::StaticType();
  Probe::StaticType();
}

std::string FixturesDir() {
#ifdef HORDE_TEST_SOURCE_DIR
  return std::string(HORDE_TEST_SOURCE_DIR) + "/platform/data/fixtures";
#else
  return (std::filesystem::path(__FILE__).parent_path() / "fixtures").string();
#endif
}

}  // namespace horde::test
