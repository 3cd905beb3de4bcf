#include "heavy_stage_rig.h"

#include <cmath>

#include "combat/bullet_control.h"
#include "combat/enemy_behavior.h"
#include "combat/hit_detector.h"
#include "feedback/effect_control.h"
#include "feedback/pooled_effect.h"
#include "game_flow/single_stage_manager.h"
#include "platform/core/asset_database.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/data/json_scene_source.h"
#include "platform/navigation/nav_surface.h"
#include "platform/navigation/navigation.h"
#include "platform/navigation/path_agent.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"

namespace horde {

namespace {

// The shipped effect objects and flight volume. The effect controller's money counter lives in
// the upgrade screen and the bands its damage numbers stay below in the HUD, which this stage
// does not need: bare nodes stand in for them.
constexpr const char* kStageSceneText = R"({
  "objects": [
    {"include": "templates/feedback/effects.objects.json"},
    {"include": "templates/combat/flight_volume.objects.json"},
    {
      "name": "Upgrade Canvas", "layer": 5, "components": [{"type": "Canvas"}],
      "children": [{"name": "Money", "layer": 5, "components": [{"type": "RectTransform"}],
                    "children": [{"name": "Coin", "layer": 5, "components": [{"type": "RectTransform"}]}]}]
    },
    {
      "name": "Screens", "children": [{"name": "HUD Canvas", "layer": 5, "components": [{"type": "Canvas"}],
        "children": [{"name": "HUD", "layer": 5, "components": [{"type": "RectTransform"}], "children": [
          {"name": "Health Bar", "layer": 5, "components": [{"type": "RectTransform"}],
           "children": [{"name": "Frame", "layer": 5, "components": [{"type": "RectTransform"}]}]},
          {"name": "Settings Button", "layer": 5, "components": [{"type": "RectTransform"}]},
          {"name": "Boss Health", "layer": 5, "components": [{"type": "RectTransform"}],
           "children": [{"name": "Bar", "layer": 5, "components": [{"type": "RectTransform"}],
             "children": [{"name": "Frame", "layer": 5, "components": [{"type": "RectTransform"}]}]}]}]}]}]
    }
  ]
})";

constexpr const char* kZombieKinds[] = {"zombie_rust", "zombie_slate", "zombie_khaki", "zombie_olive", "zombie_plum"};

struct Box {
  Vec3 center, size;
};
constexpr Box kObstacles[] = {
    {{-8, 1, 12}, {2, 2, 2}}, {{8, 1, 12}, {2, 2, 2}}, {{-8, 1, 24}, {2, 2, 2}}, {{8, 1, 24}, {2, 2, 2}}};

const Template* FindTemplate(const char* id, std::string& error) {
  const Template* t = AssetDatabase::Get().Find<Template>(id);
  if ((!t || !t->prototype) && error.empty()) error = std::string("no template '") + id + "' in the shipped data";
  return t && t->prototype ? t : nullptr;
}

// A direction inside a cone of `degrees` around `forward`, uniform over the cone's disc.
Vec3 Spread(const Vec3& forward, float degrees) {
  const float angle = degrees * std::sqrt(Random::Value());
  const float roll = Random::Range(0.0f, 360.0f);
  const Quat aim = math::LookRotation(forward) * math::AngleAxis(roll, {0, 0, 1}) * math::AngleAxis(angle, {1, 0, 0});
  return aim * Vec3(0, 0, 1);
}

}  // namespace

// The player's gun without its hands: a pool of the shipped projectile, every hidden one launched
// again at once from the muzzle at a random enemy's torso, as the gun launches its shots.
class ProjectileLauncher : public Component {
  HORDE_COMPONENT(ProjectileLauncher, Component)
 public:
  std::vector<Handle<GameObject>> pool;
  std::vector<const Transform*> torsos;
  std::vector<const Collider*> torsoBoxes;
  Vec3 muzzle{0.15f, 1.45f, 0.6f};
  float speed = 400.0f;
  float spreadDegrees = 1.0f;
  float damage = 10.0f;
  long long launches = 0;
  long long hits = 0;  // hidden above the ground and short of the flight volume's end: a contact

  void OnUpdate() override {
    if (torsos.empty()) return;  // until the stage has started its enemies
    for (Handle<GameObject>& h : pool) {
      GameObject* shot = h.Get();
      if (!shot || shot->activeSelf()) continue;
      // The pool's first round waits hidden from the start: it has stopped against nothing.
      if (launches >= static_cast<long long>(pool.size())) {
        const Vec3 at = shot->transform().position();
        if (at.y > 0.05f && at.z < 100.0f) ++hits;
      }
      Launch(*shot);
    }
  }

 private:
  void Launch(GameObject& shot) {
    const size_t i = static_cast<size_t>(Random::Range(0, static_cast<int>(torsos.size())));
    const Vec3 aim = torsos[i]->TransformPoint(torsoBoxes[i]->center);
    const Vec3 direction = Spread(math::SafeNormalize(aim - muzzle), spreadDegrees);
    shot.SetActive(true);  // shown first, then placed, in the gun's order
    shot.transform().SetPositionAndRotation(muzzle, math::LookRotation(direction));
    if (auto* body = shot.GetComponent<Rigidbody>()) body->SetVelocity(direction * speed);
    if (auto* bullet = shot.GetComponent<BulletControl>()) bullet->SetDamage(damage);
    ++launches;
  }
};
HORDE_DEFINE_COMPONENT(ProjectileLauncher)
void ProjectileLauncher::Describe(TypeBuilder<ProjectileLauncher>&) {}

// A ring of particle bursts kept playing: each copy whose burst has died out is shown again on a
// random enemy and played, as the effect controller hands a copy out again.
class PlayingEffects : public Component {
  HORDE_COMPONENT(PlayingEffects, Component)
 public:
  struct Copy {
    Handle<GameObject> object;
    ParticleSystem* particles = nullptr;
    PooledEffect* lifetime = nullptr;
  };
  std::vector<Copy> ring;
  std::vector<const Transform*> around;

  void OnUpdate() override {
    if (around.empty()) return;
    for (Copy& c : ring) {
      GameObject* fx = c.object.Get();
      if (!fx || (fx->activeSelf() && c.particles->isPlaying())) continue;
      const Transform* at = around[static_cast<size_t>(Random::Range(0, static_cast<int>(around.size())))];
      fx->transform().SetPosition(at->position() + Vec3(Random::Range(-0.4f, 0.4f), 0.1f, Random::Range(-0.4f, 0.4f)));
      if (!fx->activeSelf()) fx->SetActive(true);
      if (c.lifetime) c.lifetime->Rewind();
      c.particles->Play();
    }
  }
  int playing() const {
    int n = 0;
    for (const Copy& c : ring)
      if (const GameObject* fx = c.object.Get(); fx && fx->activeSelf() && c.particles->isPlaying()) ++n;
    return n;
  }
};
HORDE_DEFINE_COMPONENT(PlayingEffects)
void PlayingEffects::Describe(TypeBuilder<PlayingEffects>&) {}

HeavyStageRig::HeavyStageRig(JsonSceneSource& source, HeavyStageLayout layout) : source_(source), layout_(layout) {}

bool HeavyStageRig::LoadData(std::string& error) {
  DataErrors errors;
  DataCatalog& catalog = source_.catalog();
  if (!catalog.LoadLibrary("templates/enemies/enemies.assets.json", errors) ||
      !catalog.LoadTemplateFile("templates/combat/projectile.template.json", errors) ||
      !catalog.LoadLibrary("library/materials.assets.json", errors)) {
    error = JoinErrors(errors);
    return false;
  }
  return true;
}

bool HeavyStageRig::Start(Engine& engine, std::string& error) {
  if (!LoadData(error)) return false;
  Random::Seed(layout_.seed);
  // The layer matrix the level controller sets at launch: projectiles pass through each other, the
  // player's gun and arms and other projectiles' blasts.
  static constexpr int kIgnoredPairs[][2] = {{10, 10}, {15, 15}, {15, 9}, {15, 10}, {15, 22}, {15, 23}};
  for (const auto& p : kIgnoredPairs) Physics::IgnoreLayerCollision(p[0], p[1], true);
  SingleStageManager* stage = nullptr;
  engine.StartScene("heavy stage", [&](Scene& s) {
    DataErrors errors;
    if (!source_.catalog().LoadSceneText(s, kStageSceneText, "scenes/heavy_stage.scene.json", errors)) {
      error = JoinErrors(errors);
      return;
    }
    Build(s, error);
    if (GameObject* g = s.Find("Stage")) stage = g->GetComponent<SingleStageManager>();
  });
  if (!error.empty() || !stage) {
    if (error.empty()) error = "the stage was not built";
    return false;
  }
  if (!Navigation::Scan()) {
    error = "the navigation mesh does not bake";
    return false;
  }
  engine.Tick();  // first-active hooks: the effect pools are built
  // As a level does: the stage gathers and hides its enemies, shows and wires them, starts them.
  stage->SetUp();
  for (EnemyBehavior* e : enemies_) {
    // Never dies, and no part comes off (a part's health is a share of it): 600 frames of the stage
    // take about a tenth of this, and a float this size still counts a hit of 10 exactly.
    e->MaxHP = 1e7f;
    e->MoveSpeed = layout_.enemySpeed;
  }
  stage->SetActiveStage();
  stage->StartStage();
  for (EnemyBehavior* e : enemies_) {
    std::vector<HitDetector*> parts;
    e->gameObject().GetComponentsInChildren(parts, true);
    for (HitDetector* p : parts)
      if (p->GetPart() == HitDetector::PartPos::Body) {
        launcher_->torsos.push_back(&p->transform());
        launcher_->torsoBoxes.push_back(p->GetComponent<Collider>());
      }
    effects_->around.push_back(&e->transform());
  }
  if (launcher_->torsos.size() != enemies_.size()) {
    error = "an enemy has no torso with a collider";
    return false;
  }
  return true;
}

void HeavyStageRig::Build(Scene& s, std::string& error) {
  const Template* projectile = FindTemplate("projectile", error);
  const Template* dust = FindTemplate("fx_impact_concrete", error);
  const Template* kinds[5];
  for (int i = 0; i < 5; ++i) kinds[i] = FindTemplate(kZombieKinds[i], error);
  const Material* asphalt = AssetDatabase::Get().Find<Material>("mat_asphalt");
  const Material* concrete = AssetDatabase::Get().Find<Material>("mat_concrete");
  if (!error.empty()) return;

  GameObject* world = s.CreateObject("World");
  world->transform().SetRotation(math::Euler(50, -30, 0));
  world->AddComponent<Light>();
  world->AddComponent<RenderSettings>();
  GameObject* eye = s.CreateObject("Main Camera");
  eye->tag = "MainCamera";
  eye->transform().SetPosition({0, 1.6f, 0});
  eye->transform().SetRotation(math::Euler(6, 0, 0));
  eye->AddComponent<Camera>()->fieldOfView = 75;

  // The ground and the four obstacles: level geometry as the shipped props make it.
  auto solid = [&](const char* name, const Vec3& at, const Vec3& size, const Mesh* mesh, const Material* m,
                   bool walkable) {
    GameObject* g = s.CreateObject(name);
    g->tag = "Concrete";
    g->transform().SetPosition(at);
    auto* box = g->AddComponent<BoxCollider>();
    auto* nav = g->AddComponent<NavSurface>();
    nav->walkable = walkable;
    box->size = nav->size = size;
    box->center = nav->center = walkable ? Vec3(0, -size.y * 0.5f, 0) : Vec3(0);
    GameObject* look = s.CreateObject("Look", g);
    look->transform().SetLocalScale(walkable ? Vec3(size.x, 1, size.z) : size);
    auto* r = look->AddComponent<MeshRenderer>();
    r->mesh = mesh;
    r->SetMaterial(0, m);
  };
  solid("Ground", {0, 0, 20}, {60, 1, 60}, Mesh::Builtin(PrimitiveShape::Plane), asphalt, true);
  for (const Box& b : kObstacles)
    solid("Obstacle", b.center, b.size, Mesh::Builtin(PrimitiveShape::Box), concrete, false);

  // The stage and its enemies, spread over the band ahead and facing the player; a spawn point
  // inside an obstacle is drawn again.
  GameObject* stageObject = s.CreateObject("Stage");
  auto* stage = stageObject->AddComponent<SingleStageManager>();
  GameObject* target = s.CreateObject("MoveTG", stageObject);
  target->transform().SetPosition(layout_.target);
  stage->MoveTG = Handle<GameObject>(target);
  for (int i = 0; i < layout_.enemies; ++i) {
    Vec3 at;
    bool blocked = true;
    while (blocked) {
      at = {Random::Range(-12.0f, 12.0f), 0, Random::Range(10.0f, 25.0f)};
      blocked = false;
      for (const Box& b : kObstacles)
        blocked = blocked || (std::abs(at.x - b.center.x) < b.size.x * 0.5f + 0.6f &&
                              std::abs(at.z - b.center.z) < b.size.z * 0.5f + 0.6f);
    }
    const Vec3 facing(layout_.target.x - at.x, 0, layout_.target.z - at.z);
    GameObject* e = s.Instantiate(*kinds[i % 5]->prototype, at, math::LookRotation(facing), stageObject);
    e->name = "Enemy " + std::to_string(i);
    if (auto* behavior = e->GetComponent<EnemyBehavior>()) enemies_.push_back(behavior);
  }

  // The projectile pool waits under the effects' storage node, as the guns keep theirs.
  GameObject* storage = s.Find("Effects/Storage");
  launcher_ = s.CreateObject("Gun")->AddComponent<ProjectileLauncher>();
  launcher_->speed = layout_.muzzleSpeed;
  launcher_->spreadDegrees = layout_.spreadDegrees;
  for (int i = 0; i < layout_.projectiles; ++i) {
    GameObject* shot = s.Instantiate(*projectile->prototype, storage);
    shot->name = "Gun_Ammo";
    shot->SetActive(false);
    launcher_->pool.emplace_back(shot);
  }
  effects_ = s.CreateObject("Dust")->AddComponent<PlayingEffects>();
  for (int i = 0; i < layout_.playingEffects; ++i) {
    GameObject* copy = s.Instantiate(*dust->prototype, &effects_->gameObject());
    auto* particles = copy->GetComponent<ParticleSystem>();
    if (!particles) {
      error = "the dust burst has no particle system";
      return;
    }
    effects_->ring.push_back({Handle<GameObject>(copy), particles, copy->GetComponent<PooledEffect>()});
  }
}

long long HeavyStageRig::launches() const {
  return launcher_ ? launcher_->launches : 0;
}
long long HeavyStageRig::hitsTaken() const {
  return launcher_ ? launcher_->hits : 0;
}

int HeavyStageRig::effectsPlaying() const {
  return effects_ ? effects_->playing() : 0;
}

double HeavyStageRig::damageDealt() const {
  double sum = 0;
  for (const EnemyBehavior* e : enemies_) sum += static_cast<double>(e->MaxHP - e->HP);
  return sum;
}

int HeavyStageRig::effectsShown(const char* tag) const {
  EffectControl* fx = EffectControl::Instance;
  if (!fx) return -1;
  auto it = fx->poolDirectionary.find(std::string_view(tag));
  if (it == fx->poolDirectionary.end()) return -1;
  int n = 0;
  for (const auto& e : it->second.entries) n += e.object && e.object->activeSelf();
  return n;
}

int HeavyStageRig::enemiesAlive() const {
  int n = 0;
  for (const EnemyBehavior* e : enemies_) n += !e->IsDead && e->gameObject().activeInHierarchy();
  return n;
}

int HeavyStageRig::enemiesMoving() const {
  int n = 0;
  for (const EnemyBehavior* e : enemies_)
    if (const PathAgent* a = e->AI.Get()) n += glm::length(a->velocity()) > 0.3f;
  return n;
}

int HeavyStageRig::enemiesOnMesh() const {
  int n = 0;
  for (const EnemyBehavior* e : enemies_)
    if (const PathAgent* a = e->AI.Get()) n += a->isOnMesh();
  return n;
}

}  // namespace horde
