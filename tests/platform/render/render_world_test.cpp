/*
 * Checks the scene's live lists of renderers and cameras, and how a mesh renderer keeps its
 * materials and is found as an object's body. Components enter the lists when they become active
 * and enabled and leave when either ends, so one RenderWorld reference can be held and read again
 * after each change.
 */
#include "platform/render/render_world.h"

#include <gtest/gtest.h>

#include "platform/core/scene.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "test_world.h"

namespace horde {
namespace {

TEST(RenderWorldTest, EnabledComponentsAreListedAndLeaveWhenHiddenDisabledOrDestroyed) {
  test::TestWorld world;
  GameObject *a = nullptr, *b = nullptr;
  MeshRenderer *ra = nullptr, *rb = nullptr;
  world.Start([&](Scene& s) {
    a = s.CreateObject("A");
    ra = a->AddComponent<MeshRenderer>();
    b = s.CreateObject("B");
    rb = b->AddComponent<MeshRenderer>();
    b->AddComponent<Camera>();
    s.CreateObject("Hidden")->SetActive(false);
  });
  RenderWorld& rw = RenderWorld::Of(world.scene());
  EXPECT_EQ(rw.renderers().size(), 2u);
  EXPECT_EQ(rw.cameras().size(), 1u);
  a->SetActive(false);
  ASSERT_EQ(rw.renderers().size(), 1u);
  EXPECT_EQ(rw.renderers()[0], rb);
  rb->SetEnabled(false);
  EXPECT_TRUE(rw.renderers().empty());
  a->SetActive(true);
  rb->SetEnabled(true);
  EXPECT_EQ(rw.renderers().size(), 2u);
  GameObject* copy = world.scene().Instantiate(*a);
  EXPECT_EQ(rw.renderers().size(), 3u) << "a copy signs itself in";
  world.scene().Destroy(copy);
  world.scene().Destroy(b);
  // A frame passes before the lists are read, so the test does not require them to shrink within
  // the Destroy call. B carried both a renderer and the camera, so one list shortens and the other
  // empties.
  world.Frames(1);
  ASSERT_EQ(rw.renderers().size(), 1u);
  EXPECT_EQ(rw.renderers()[0], ra);
  EXPECT_TRUE(rw.cameras().empty());
}

TEST(RenderWorldTest, MaterialSlotsAreReplacedByIndexAndTheBodyIsFound) {
  test::TestWorld world;
  GameObject* enemy = nullptr;
  MeshRenderer *helmet = nullptr, *body = nullptr;
  world.Start([&](Scene& s) {
    enemy = s.CreateObject("Zombie");
    helmet = s.CreateObject("Helmet", enemy)->AddComponent<MeshRenderer>();
    GameObject* torso = s.CreateObject("Torso", enemy);
    body = torso->AddComponent<MeshRenderer>();
    body->isBody = true;
    s.CreateObject("Arm", torso)->AddComponent<MeshRenderer>()->isBody = true;
  });
  // The helmet comes first but is not marked as body; torso and arm both are, and the torso wins
  // over the arm beneath it.
  EXPECT_EQ(MeshRenderer::FindBody(*enemy), body);
  Material skin, dead, shirt;
  EXPECT_EQ(body->material(0), nullptr);
  // Setting slot 1 of an empty list grows it to two and leaves slot 0 null.
  body->SetMaterial(1, &shirt);
  ASSERT_EQ(body->materials.size(), 2u);
  EXPECT_EQ(body->material(0), nullptr);
  body->SetMaterial(0, &skin);
  EXPECT_EQ(body->material(0), &skin);
  EXPECT_EQ(body->material(5), &shirt) << "slots past the list use the last material";
  body->SetMaterial(0, &dead);
  EXPECT_EQ(body->material(0), &dead);
  EXPECT_EQ(body->material(1), &shirt);
  // A disabled renderer is passed over even though it is still marked as body.
  body->SetEnabled(false);
  EXPECT_NE(MeshRenderer::FindBody(*enemy), body);
}

}  // namespace
}  // namespace horde
