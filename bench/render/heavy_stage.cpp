/*
 * Fills a scene with a repeatable evening street: houses, cars, 60 walking zombies, 200 shots with
 * trails, blood effects, damage numbers and a gun in first-person view, and separately draws a
 * fixed HUD. Build creates everything in one pass, and the zombies must come before the shots and
 * effects, which find them through gTargets. From then on ZombieWalk and Shot move things each
 * frame. Materials and generated meshes belong to the stage and are handed to renderers as plain
 * pointers, so the stage must outlive the objects that draw with them.
 */
#include "heavy_stage.h"

#include <cmath>
#include <string>

#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/render/blob_shadow.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/overlay_batch.h"
#include "platform/render/particle_system.h"
#include "platform/render/text_mesh.h"
#include "platform/render/trail_renderer.h"

namespace horde {

namespace {

// Swings a zombie's limbs and shuffles it toward the player.
class ZombieWalk : public Component {
  HORDE_COMPONENT(ZombieWalk, Component)
 public:
  // Build puts the shoulders in slots 0 and 1 and the hips in 2 and 3; null slots are skipped.
  Transform* limbs[6] = {};
  float phase = 0;
  void OnUpdate() override {
    // Three radians per second, so a full swing takes about 2.1 seconds.
    phase += Time::deltaTime() * 3.0f;
    const float s = std::sin(phase) * 25.0f;
    const float signs[6] = {1, -1, 1, -1, -1, 1};
    // Arms are held out at -80 degrees and sway by only 7.5 (25 * 0.3), while legs swing the full
    // 25. The signs put left and right in opposite phase.
    for (int i = 0; i < 6; ++i)
      if (limbs[i]) limbs[i]->SetLocalRotation(math::Euler(i < 2 ? -80.0f + s * 0.3f * signs[i] : s * signs[i], 0, 0));
    Transform& t = transform();
    Vec3 p = t.position();
    p.z -= 0.6f * Time::deltaTime();
    // Adding 17 sends a zombie that passes z = 8 back to about z = 25, the far edge of the range
    // Build places them in.
    if (p.z < 8) p.z += 17;
    t.SetPosition(p);
  }
};
HORDE_DEFINE_COMPONENT(ZombieWalk)
void ZombieWalk::Describe(TypeBuilder<ZombieWalk>&) {}

// Flies from the muzzle to a target at 400 units/s and starts again when it gets there.
class Shot : public Component {
  HORDE_COMPONENT(Shot, Component)
 public:
  // Not owned. It must be set, and the list must hold at least one entry, before OnStart runs,
  // because Relaunch picks from it straight away.
  std::vector<Transform*>* targets = nullptr;
  Vec3 from{0.3f, 1.4f, 3.0f}, to{0, 1, 10};
  // Distance covered along the path, in units rather than seconds, and the length of that path.
  float t = 0, length = 1;
  // Picks a random zombie and fixes the end point where it stands now, so the shot does not follow
  // it afterwards.
  void Relaunch() {
    const Transform* target = (*targets)[static_cast<size_t>(Random::Range(0, static_cast<int>(targets->size())))];
    // The target's position is at its feet, so the aim is raised to between 1.0 and 1.4 and spread
    // by up to 0.3 sideways.
    to = target->position() + Vec3(Random::Range(-0.3f, 0.3f), 1.2f + Random::Range(-0.2f, 0.2f), 0);
    length = math::Distance(from, to);
    // Starting at a random point spreads the first shots along their paths instead of releasing
    // them all together from the muzzle. OnUpdate sets this back to 0 for later flights.
    t = Random::Range(0.0f, length);
    // Drops the trail points of the previous flight, which belong to another path.
    if (auto* trail = GetComponent<TrailRenderer>()) trail->Clear();
  }
  void OnStart() override { Relaunch(); }
  void OnUpdate() override {
    // That makes 50 units per second, or about 0.83 units in a frame of 1/60 second.
    t += 400.0f / 8.0f * Time::deltaTime();  // slowed so the streaks read in a still picture
    if (t >= length) {
      Relaunch();
      t = 0;
    }
    // The division relies on targets staying well ahead of the start: zombies keep to z = 8 or
    // more and shots begin at z = 3, so length is at least 5.
    transform().SetPosition(from + (to - from) * (t / length));
  }
};
HORDE_DEFINE_COMPONENT(Shot)
void Shot::Describe(TypeBuilder<Shot>&) {}

// Makes one drawable object under the given parent. Position and scale are local, and the scale
// sits on the object itself, so anything parented to it is scaled too; groups that need unscaled
// children use a plain object as parent.
GameObject* Part(Scene& s, GameObject* parent, const char* name, const Mesh* mesh, const Material* m, Vec3 pos,
                 Vec3 scale, int layer = 0) {
  GameObject* g = s.CreateObject(name, parent);
  g->SetLayer(layer);
  g->transform().SetLocalPosition(pos);
  g->transform().SetLocalScale(scale);
  auto* r = g->AddComponent<MeshRenderer>();
  r->mesh = mesh;
  r->SetMaterial(0, m);
  return g;
}

// Lives at file scope because the shots keep its address and read it long after Build has
// returned. It describes the scene built last.
std::vector<Transform*> gTargets;

}  // namespace

// The stage owns the material. The returned pointer stays valid as the vector grows, because only
// the unique_ptr moves, not the material.
Material* HeavyStage::NewMaterial(Color color, bool unlit, Color emission) {
  auto m = std::make_unique<Material>();
  m->color = color;
  m->unlit = unlit;
  m->emission = emission;
  materials.push_back(std::move(m));
  return materials.back().get();
}

void HeavyStage::Build(Scene& s) {
  // With a fixed seed the placement below repeats from run to run. Draws are taken in sequence, so
  // adding or removing one shifts all the random values after it.
  Random::Seed(42);
  const Mesh* box = Mesh::Builtin(PrimitiveShape::Box);
  const Mesh* plane = Mesh::Builtin(PrimitiveShape::Plane);
  const Mesh* cylinder = Mesh::Builtin(PrimitiveShape::Cylinder);
  const Mesh* sphere = Mesh::Builtin(PrimitiveShape::Sphere);

  // Light and look: the scene defaults are the dusk ones; the sun sits low behind the player.
  GameObject* sun = s.CreateObject("Sun");
  sun->transform().SetRotation(math::Euler(28, -38, 0));
  sun->AddComponent<Light>();
  s.CreateObject("Look")->AddComponent<RenderSettings>();

  GameObject* camObj = s.CreateObject("Main Camera");
  camObj->tag = "MainCamera";
  camObj->transform().SetPosition({0, 1.6f, 0});
  camObj->transform().SetRotation(math::Euler(6, 0, 0));
  auto* cam = camObj->AddComponent<Camera>();
  cam->fieldOfView = 75;
  // Leaves out layer 9, which the second camera draws alone.
  cam->cullingMask = ~(1 << 9);
  // As a child of the main camera it follows the view, carrying the gun and arms with it.
  GameObject* fpObj = s.CreateObject("FP Camera", camObj);
  fpObj->tag = "FPCamera";
  auto* fp = fpObj->AddComponent<Camera>();
  fp->fieldOfView = 55;
  fp->cullingMask = 1 << 9;
  fp->depth = 1;
  // Drawn second, it clears depth but keeps the colour already there, so the gun covers the street
  // and is never cut by a nearby wall.
  fp->clearFlags = CameraClearFlags::Depth;
  fp->nearClipPlane = 0.02f;

  // The street: asphalt, kerbs and pavements, houses with lit windows, lamp posts.
  Material* asphalt = NewMaterial({0.23f, 0.23f, 0.26f, 1});
  Material* pavement = NewMaterial({0.45f, 0.43f, 0.42f, 1});
  Material* lines = NewMaterial({0.85f, 0.8f, 0.6f, 1});
  Material* grass = NewMaterial({0.25f, 0.36f, 0.22f, 1});
  // Surfaces are stacked by small height steps so that they do not flicker against each other:
  // grass at -0.01, the road's top at 0, the painted lines' top at 0.015 and the pavement's at
  // 0.08.
  Part(s, nullptr, "Ground", plane, grass, {0, -0.01f, 20}, {60, 1, 60});
  Part(s, nullptr, "Road", box, asphalt, {0, -0.05f, 20}, {9, 0.1f, 60});
  // Each strip is 3 wide around x = 6 or -6, so its inner edge at 4.5 meets the edge of the 9-wide
  // road.
  for (float x : {-6.0f, 6.0f}) Part(s, nullptr, "Pavement", box, pavement, {x, 0.0f, 20}, {3, 0.16f, 60});
  for (int i = 0; i < 12; ++i) Part(s, nullptr, "Line", box, lines, {0, 0.005f, 2.0f + i * 4.0f}, {0.15f, 0.02f, 1.6f});
  const Color wallColors[] = {
      {0.55f, 0.42f, 0.36f, 1}, {0.48f, 0.5f, 0.55f, 1}, {0.62f, 0.56f, 0.45f, 1}, {0.4f, 0.34f, 0.38f, 1}};
  Material* roof = NewMaterial({0.3f, 0.2f, 0.2f, 1});
  Material* window = NewMaterial({1.0f, 0.78f, 0.42f, 1}, true);
  for (int side = -1; side <= 1; side += 2)
    for (int i = 0; i < 6; ++i) {
      const float z = 6 + i * 9.0f;
      // Varies heights between 4.5 and 7.5 without a random draw. The + 10 keeps the remainder
      // from going negative: the first house on the left gives 7 % 4 = 3, so 7.5.
      const float h = 4.5f + static_cast<float>((i * 7 + side * 3 + 10) % 4);
      // The shift by one on the right side gives houses that face each other different colours.
      Material* wall = NewMaterial(wallColors[(i + (side > 0 ? 1 : 0)) % 4]);
      GameObject* house = s.CreateObject("House");
      house->transform().SetPosition({side * 12.5f, 0, z});
      Part(s, house, "Walls", box, wall, {0, h * 0.5f, 0}, {7, h, 7});
      GameObject* r = Part(s, house, "Roof", box, roof, {0, h + 0.6f, 0}, {7.6f, 1.2f, 7.6f});
      r->transform().SetLocalRotation(math::Euler(0, 0, 0));
      // Up to two columns and two floors of windows, with some left out for variety: house 0 loses
      // only the one where w and f are 0, house 2 loses two. -side puts them on the wall facing
      // the street, and 3.52 lifts them just clear of the wall face at 3.5.
      for (int w = 0; w < 2; ++w)
        for (int f = 0; f < 2; ++f)
          if ((i + w + f) % 3 != 0)
            Part(s, house, "Window", box, window, {-side * 3.52f, 1.6f + f * 2.2f, -1.6f + w * 3.2f},
                 {0.05f, 1.0f, 1.1f});
    }
  Material* post = NewMaterial({0.15f, 0.15f, 0.17f, 1});
  Material* lamp = NewMaterial({1.0f, 0.9f, 0.6f, 1}, true);
  for (int i = 0; i < 4; ++i)
    for (float x : {-7.2f, 7.2f}) {
      Part(s, nullptr, "Post", cylinder, post, {x, 1.8f, 8 + i * 12.0f}, {0.15f, 3.6f, 0.15f});
      // Multiplying by 0.93 pulls the lamp from 7.2 to about 6.7, so it hangs toward the road on
      // either side.
      Part(s, nullptr, "Lamp", box, lamp, {x * 0.93f, 3.6f, 8 + i * 12.0f}, {0.6f, 0.15f, 0.3f});
    }

  // Obstacles, cars, crates and red barrels.
  Material* concrete = NewMaterial({0.55f, 0.55f, 0.52f, 1});
  for (Vec3 p : {Vec3(-8, 1, 12), Vec3(8, 1, 12), Vec3(-8, 1, 24), Vec3(8, 1, 24)})
    Part(s, nullptr, "Obstacle", box, concrete, p, {2, 2, 2});
  // One mesh of seven parts shared by all three cars, so each car needs a single renderer and
  // differs only in its material.
  auto car = std::make_unique<Mesh>();
  {
    MeshPart body, cabin, glass;
    body.position = {0, 0.55f, 0};
    body.scale = {1.8f, 0.7f, 4.2f};
    cabin.position = {0, 1.2f, -0.3f};
    cabin.scale = {1.6f, 0.65f, 2.2f};
    glass.position = {0, 1.22f, -0.3f};
    // Slightly wider than the cabin, 1.64 against 1.6, so the glass shows on the sides; being
    // shorter, it stays hidden at front and back.
    glass.scale = {1.64f, 0.45f, 2.0f};
    glass.color = {0.35f, 0.42f, 0.55f, 1};
    car->parts = {body, cabin, glass};
    for (float wx : {-0.85f, 0.85f})
      for (float wz : {-1.3f, 1.3f}) {
        MeshPart wheel;
        wheel.shape = PrimitiveShape::Cylinder;
        wheel.position = {wx, 0.35f, wz};
        // Turns the cylinder's axis from upright to sideways, along the axle.
        wheel.rotation = math::Euler(0, 0, 90);
        wheel.scale = {0.7f, 0.3f, 0.7f};
        wheel.color = {0.12f, 0.12f, 0.12f, 1};
        car->parts.push_back(wheel);
      }
    std::string err;
    car->Prepare(err);
  }
  const Color carColors[] = {{0.55f, 0.12f, 0.1f, 1}, {0.2f, 0.35f, 0.55f, 1}, {0.75f, 0.7f, 0.6f, 1}};
  for (int i = 0; i < 3; ++i) {
    // The middle car stands on the right side of the road and the other two on the left, each
    // turned a little off straight.
    GameObject* c = Part(s, nullptr, "Car", car.get(), NewMaterial(carColors[i]),
                         {i == 1 ? 3.2f : -3.4f, 0, 14.0f + i * 9.0f}, {1, 1, 1});
    c->transform().SetRotation(math::Euler(0, i == 1 ? 8.0f : -12.0f, 0));
    c->AddComponent<BlobShadow>()->radius = 2.2f;
  }
  // Moving the unique_ptr does not move the mesh, so the pointers given to the cars stay valid.
  meshes.push_back(std::move(car));
  Material* crate = NewMaterial({0.55f, 0.38f, 0.2f, 1});
  Material* barrel = NewMaterial({0.75f, 0.1f, 0.08f, 1});
  for (int i = 0; i < 5; ++i) {
    GameObject* c = Part(s, nullptr, "Crate", box, crate,
                         {-4.6f + (i % 2) * 0.3f, 0.45f + (i / 3) * 0.9f, 9.0f + i * 1.0f}, Vec3(0.9f));
    c->transform().SetRotation(math::Euler(0, i * 17.0f, 0));
  }
  for (int i = 0; i < 4; ++i)
    Part(s, nullptr, "Barrel", cylinder, barrel, {4.4f + (i % 2) * 0.8f, 0.6f, 10.5f + i * 0.9f}, {0.7f, 1.2f, 0.7f});

  // Zombies: grey-green skin, torn shirts in muted colours.
  Material* skin = NewMaterial({0.45f, 0.55f, 0.38f, 1});
  Material* pants = NewMaterial({0.2f, 0.22f, 0.3f, 1});
  Material* shirts[] = {NewMaterial({0.45f, 0.3f, 0.28f, 1}), NewMaterial({0.35f, 0.4f, 0.5f, 1}),
                        NewMaterial({0.5f, 0.48f, 0.35f, 1}), NewMaterial({0.3f, 0.38f, 0.3f, 1})};
  // Removes pointers left by an earlier build before this scene's zombies are added.
  gTargets.clear();
  for (int i = 0; i < 60; ++i) {
    GameObject* z = s.CreateObject("Zombie");
    z->transform().SetPosition({Random::Range(-3.5f, 3.5f), 0, Random::Range(10.0f, 25.0f)});
    z->transform().SetRotation(math::Euler(0, 180 + Random::Range(-25.0f, 25.0f), 0));
    z->AddComponent<BlobShadow>();
    Material* shirt = shirts[i % 4];
    // Varies the height of head, torso and joints by up to 10 percent; the boxes themselves keep
    // their size.
    const float k = Random::Range(0.9f, 1.1f);
    Part(s, z, "Head", box, skin, {0, 1.62f * k, 0.05f}, {0.34f, 0.36f, 0.34f}, 17);
    GameObject* torso = Part(s, z, "Torso", box, shirt, {0, 1.18f * k, 0}, {0.52f, 0.6f, 0.3f}, 17);
    torso->GetComponent<MeshRenderer>()->isBody = true;
    auto* walk = z->AddComponent<ZombieWalk>();
    // A random starting phase keeps the crowd from walking in step; 6.28 is about one full cycle.
    walk->phase = Random::Range(0.0f, 6.28f);
    const float side[2] = {-1, 1};
    for (int a = 0; a < 2; ++a) {
      // An empty, unscaled pivot at the joint. The arm boxes hang below it, so rotating it swings
      // the arm from the shoulder instead of spinning each box about its centre.
      GameObject* shoulder = s.CreateObject("Shoulder", z);
      shoulder->transform().SetLocalPosition({side[a] * 0.34f, 1.42f * k, 0});
      walk->limbs[a] = &shoulder->transform();
      Part(s, shoulder, "UpperArm", box, shirt, {0, -0.17f, 0}, {0.15f, 0.34f, 0.15f}, 17);
      Part(s, shoulder, "Forearm", box, skin, {0, -0.48f, 0}, {0.13f, 0.3f, 0.13f}, 17);
      GameObject* hip = s.CreateObject("Hip", z);
      hip->transform().SetLocalPosition({side[a] * 0.13f, 0.86f * k, 0});
      // Hips follow the shoulders, in the slots ZombieWalk swings as legs.
      walk->limbs[2 + a] = &hip->transform();
      Part(s, hip, "Thigh", box, pants, {0, -0.21f, 0}, {0.2f, 0.42f, 0.2f}, 17);
      Part(s, hip, "Shin", box, pants, {0, -0.62f, 0}, {0.17f, 0.42f, 0.17f}, 17);
    }
    gTargets.push_back(&z->transform());
  }

  // 200 projectiles with trails.
  Material* bullet = NewMaterial({1, 0.85f, 0.5f, 1}, true, {0.4f, 0.3f, 0.1f, 1});
  for (int i = 0; i < 200; ++i) {
    GameObject* b = Part(s, nullptr, "Bullet", sphere, bullet, {0, 1.3f, 3}, Vec3(0.05f), 15);
    auto* trail = b->AddComponent<TrailRenderer>();
    trail->time = 0.05f;
    trail->startWidth = 0.025f;
    b->AddComponent<Shot>()->targets = &gTargets;
  }

  // 30 blood effects, and damage numbers.
  Material* blood = NewMaterial({1, 1, 1, 1});
  for (int i = 0; i < 30; ++i) {
    // Every second zombie, indices 0 to 58, so the list needs at least 59 entries.
    GameObject* target = &gTargets[static_cast<size_t>(i * 2)]->gameObject();
    GameObject* fx = s.CreateObject("Blood Effect", target);
    fx->transform().SetLocalPosition({0, 1.25f, 0.2f});
    fx->transform().SetLocalRotation(math::Euler(-20, 180, 0));
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->looping = true;
    // Loop lengths run from 0.5 to 1.08 seconds, so the bursts drift apart instead of firing
    // together.
    ps->duration = 0.5f + 0.02f * static_cast<float>(i);
    ps->burstCount = 14;
    ps->maxParticles = 40;
    ps->coneAngle = 40;
    ps->material = blood;
  }
  for (int i = 0; i < 8; ++i) {
    // Indices 1, 8, 15 and so on up to 50, which spreads the numbers through the crowd.
    GameObject* target = &gTargets[static_cast<size_t>(i * 7 + 1)]->gameObject();
    GameObject* t = s.CreateObject("DamageText", target);
    t->transform().SetLocalPosition({0.3f, 2.1f, 0});
    auto* text = t->AddComponent<TextMesh>();
    text->text = std::to_string(20 + i * 7);
    // Numbers 0, 3 and 6 are yellow and larger; the rest are white.
    text->color = i % 3 == 0 ? Color(1.0f, 0.85f, 0.2f, 1) : Color(1, 1, 1, 1);
    text->characterSize = i % 3 == 0 ? 0.42f : 0.34f;
  }

  // The gun in hand (layer 9): body, barrel, muzzle, scope, grip, magazine, and the arms.
  auto gun = std::make_unique<Mesh>();
  {
    // Shape and rotation come last with defaults, so plain boxes need only position, scale and
    // colour.
    auto part = [](Vec3 p, Vec3 sc, Color c, PrimitiveShape shape = PrimitiveShape::Box, Vec3 rot = {0, 0, 0}) {
      MeshPart m;
      m.shape = shape;
      m.position = p;
      m.scale = sc;
      m.color = c;
      m.rotation = math::Euler(rot);
      return m;
    };
    const Color metal{0.22f, 0.23f, 0.26f, 1}, dark{0.12f, 0.12f, 0.14f, 1}, wood{0.45f, 0.3f, 0.18f, 1};
    // The cylinders are turned 90 degrees about x, which lays their upright axis along the gun's
    // length.
    gun->parts = {part({0, 0, 0}, {0.08f, 0.11f, 0.42f}, metal),
                  part({0, 0.02f, 0.33f}, {0.035f, 0.3f, 0.035f}, dark, PrimitiveShape::Cylinder, {90, 0, 0}),
                  part({0, 0.02f, 0.5f}, {0.05f, 0.08f, 0.05f}, dark, PrimitiveShape::Cylinder, {90, 0, 0}),
                  part({0, 0.1f, 0.02f}, {0.045f, 0.2f, 0.045f}, dark, PrimitiveShape::Cylinder, {90, 0, 0}),
                  part({0, -0.11f, -0.1f}, {0.06f, 0.16f, 0.07f}, wood, PrimitiveShape::Box, {-15, 0, 0}),
                  part({0, -0.12f, 0.08f}, {0.05f, 0.18f, 0.08f}, dark, PrimitiveShape::Box, {10, 0, 0}),
                  part({0, -0.01f, -0.3f}, {0.07f, 0.1f, 0.2f}, wood)};
    std::string err;
    gun->Prepare(err);
  }
  // Layer 9 keeps the gun out of the main camera's picture; each arm and hand below needs the same
  // layer for the same reason.
  GameObject* gunObj =
      Part(s, fpObj, "Gun", gun.get(), NewMaterial({1, 1, 1, 1}), {0.17f, -0.2f, 0.62f}, Vec3(0.8f), 9);
  gunObj->transform().SetLocalRotation(math::Euler(2, -4, 0));
  meshes.push_back(std::move(gun));
  Material* glove = NewMaterial({0.15f, 0.16f, 0.15f, 1});
  Material* sleeve = NewMaterial({0.25f, 0.3f, 0.22f, 1});
  GameObject* arm = Part(s, fpObj, "RightArm", box, sleeve, {0.3f, -0.36f, 0.36f}, {0.07f, 0.07f, 0.36f}, 9);
  arm->transform().SetLocalRotation(math::Euler(-12, -8, 0));
  // The hands hang from the gun, so they keep their grip when it is moved or turned and take on
  // its 0.8 scale. The arms belong to the camera and do not follow the gun.
  Part(s, gunObj, "RightHand", box, glove, {0.0f, -0.1f, -0.12f}, {0.09f, 0.08f, 0.1f}, 9);
  GameObject* left = Part(s, fpObj, "LeftArm", box, sleeve, {0.03f, -0.32f, 0.6f}, {0.07f, 0.07f, 0.36f}, 9);
  left->transform().SetLocalRotation(math::Euler(-20, 25, 0));
  Part(s, gunObj, "LeftHand", box, glove, {0.0f, -0.06f, 0.18f}, {0.1f, 0.07f, 0.1f}, 9);
}

// Adds the same HUD content on each call, with positions written for a layout 720 units wide.
void HeavyStage::FillHud(OverlayBatch& b) {
  const Color accent{1.0f, 0.75f, 0.2f, 1};
  b.AddRect({30, 1180}, {300, 1250}, {0, 0, 0, 0.35f});
  b.AddRect({44, 1196}, {80, 1232}, accent);
  b.AddText("1250", {94, 1214}, 52, {1, 1, 1, 1}, true);
  b.AddRect({0, 0}, {720, 8}, {0, 0, 0, 0.25f});
  b.AddText("30 / 90", {690, 70}, 48, {1, 1, 1, 1}, true, TextAlign::Right);
  b.AddText("STAGE 2", {360, 1214}, 40, {1, 1, 1, 0.9f}, true, TextAlign::Center);
  // An 8-unit square centred on (360, 640), halfway across that width.
  b.AddRect({356, 636}, {364, 644}, {1, 1, 1, 0.9f});  // crosshair
}

}  // namespace horde
