// Every agent gets a place in its crowd, however many a scene has: the crowds are made for all the
// scene's agents (pooled hidden ones too), and grow when more join after the mesh is baked,
// without losing the agents already walking.
#include <gtest/gtest.h>

#include "nav_fixture.h"

namespace horde {
namespace {

using test::AddAgent;
using test::AddFloor;
using test::Flat;

struct RoomCase {
  const char* name;
  int avoidingAtScan;  // shown when the mesh is baked
  int plainAtScan;
  int hiddenAtScan;  // avoiding agents waiting hidden in a pool, shown after the bake
  int madeLater;     // avoiding agents made after the bake
};

TEST(CrowdRoomTest, EveryAgentWalksHoweverManyTheSceneHas) {
  const RoomCase cases[] = {
      {"more than the settings' least, all shown", 300, 80, 0, 0},
      {"a pool shown after the bake", 20, 0, 300, 0},
      {"agents made after the bake", 20, 10, 0, 300},
  };
  for (const RoomCase& c : cases) {
    SCOPED_TRACE(c.name);
    test::TestWorld world;
    std::vector<PathAgent*> agents;
    std::vector<GameObject*> pool;
    const NavSettings defaults;
    ASSERT_LT(defaults.maxAvoidingAgents, c.avoidingAtScan + c.hiddenAtScan + c.madeLater);
    // Agents 1 m apart in rows of 20, on a floor big enough for all of them.
    int placed = 0;
    auto spot = [&placed] {
      const int i = placed++;
      return Vec3{-19.0f + 2.0f * static_cast<float>(i % 20), 0, -30.0f + 2.0f * static_cast<float>(i / 20)};
    };
    world.Start([&](Scene& s) {
      AddFloor(s, nullptr, {0, 0, 0}, 60, 90);
      for (int i = 0; i < c.avoidingAtScan; ++i) agents.push_back(AddAgent(s, "Zombie", spot(), true));
      for (int i = 0; i < c.plainAtScan; ++i) agents.push_back(AddAgent(s, "Pet", spot(), false));
      for (int i = 0; i < c.hiddenAtScan; ++i) {
        PathAgent* a = AddAgent(s, "Pooled", spot(), true);
        a->gameObject().SetActive(false);
        agents.push_back(a);
        pool.push_back(&a->gameObject());
      }
    });
    world.Frames(1);  // the first navigation step bakes the mesh
    for (PathAgent* a : agents)
      if (a->gameObject().activeSelf()) a->SetDestination(a->position() + Vec3{0, 0, 6});
    world.Frames(30);
    // The agents walking already must keep their way when the crowd makes room for more.
    const size_t walking = agents.size();
    for (GameObject* g : pool) g->SetActive(true);
    for (int i = 0; i < c.madeLater; ++i) agents.push_back(AddAgent(world.scene(), "Late", spot(), true));
    for (size_t i = walking; i < agents.size(); ++i) agents[i]->SetDestination(agents[i]->position() + Vec3{0, 0, 6});
    for (GameObject* g : pool) g->GetComponent<PathAgent>()->SetDestination(g->transform().position() + Vec3{0, 0, 6});
    world.Seconds(8.0);
    int onMesh = 0, arrived = 0;
    for (PathAgent* a : agents) {
      onMesh += a->isOnMesh();
      // Within a step of the end: neighbours arriving together stop a little apart.
      arrived += Flat(a->position(), a->destination()) < 1.0f;
    }
    EXPECT_EQ(onMesh, static_cast<int>(agents.size()));
    EXPECT_EQ(arrived, static_cast<int>(agents.size()));
  }
}

}  // namespace
}  // namespace horde
