/*
 * Serves the game's short-lived effects from rings of copies made at start, so play only switches
 * copies on and moves them. Each pool is found by its tag, and every request goes through
 * TakeFront, which hands out copies in turn and reuses the oldest. Damage numbers add per-copy
 * state: hits on one target merge into its live number, and a late update keeps the numbers below
 * chosen screen elements. Coins drop in the world and wait in a list; collecting them sends screen
 * copies to the money counter, which pay on arrival, and then has the upgrade screen check prices
 * again.
 */
#include "feedback/effect_control.h"

#include <algorithm>
#include <cmath>

#include "economy/currency_manager.h"
#include "economy/weapon_upgrade_ui.h"
#include "feedback/pooled_effect.h"
#include "platform/animation/animator.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "platform/render/text_mesh.h"
#include "platform/tween/tween.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "player/character_control.h"

namespace horde {

EffectControl* EffectControl::Instance = nullptr;

namespace {
constexpr int kScreenElementLayer = 5;
constexpr int kPlayEffect = Animator::Hash("PlayEffect");
constexpr std::string_view kDamageText = "DamageText";
constexpr std::string_view kMoney3D = "Money3D";
constexpr std::string_view kMoney2D = "Money2D";
constexpr float kCriticalScale = 1.2f;
constexpr float kCoinFlightSeconds = 0.5f;
// Slightly longer than the 0.5 second flight, so at normal speed the coins have been paid in
// before the upgrade screen compares prices.
constexpr float kSendMoneyDataDelay = 0.6f;

// Where a screen element's pivot sits in canvas units (x, y, 0); plain objects answer their
// world position, so a counter that is not laid out still gets the coins.
Vec3 CanvasPointOf(GameObject& object) {
  if (auto* rt = object.GetComponent<RectTransform>(); rt && rt->canvas()) {
    const Vec2 p = rt->canvasPosition();
    return {p.x, p.y, 0.0f};
  }
  return object.transform().position();
}
}  // namespace

HORDE_DEFINE_STRUCT(EffectControl::Pool)
void EffectControl::Pool::Describe(TypeBuilder<Pool>& b) {
  b.Field("tag", &Pool::tag)
      .Field("Prefab", &Pool::Prefab)
      .Field("Size", &Pool::Size, {.min = 1, .max = 1000});  // copies made at start
}

HORDE_DEFINE_COMPONENT(EffectControl)
void EffectControl::Describe(TypeBuilder<EffectControl>& b) {
  b.Field("UIEffectParent", &EffectControl::UIEffectParent)
      .Field("MoneyUITG", &EffectControl::MoneyUITG)
      .Field("pools", &EffectControl::pools)
      .Field("Storage", &EffectControl::Storage)
      .Field("CriticalDamageColor", &EffectControl::CriticalDamageColor)
      .Field("SafeDamageColor", &EffectControl::SafeDamageColor)
      .Field("SafeCriticalDamageColor", &EffectControl::SafeCriticalDamageColor)
      .Field("NumbersStayBelow", &EffectControl::NumbersStayBelow)
      .Field("Zombie_Normal_Dead_Texture", &EffectControl::Zombie_Normal_Dead_Texture)
      .Field("Zombie_Boss_DeadTexture", &EffectControl::Zombie_Boss_DeadTexture)
      .Op("SendMoneyData", &EffectControl::SendMoneyData);
}

// Each pool is compared only with those before it, and the break reports it once, against the
// first match. For the tags A, B, A, A this gives two messages: pools 2 and 3, both against pool
// 0.
void EffectControl::CheckFields(FieldCheck& check) const {
  for (size_t i = 0; i < pools.size(); ++i) {
    for (size_t k = 0; k < i; ++k)
      if (pools[k].tag == pools[i].tag) {
        check.Fail("pools", i,
                   "has the effect tag \"" + pools[i].tag + "\" of pool " + std::to_string(k) +
                       " too; each pool needs its own tag");
        break;
      }
    if (!pools[i].Prefab) check.Fail("pools", i, "(\"" + pools[i].tag + "\") has no Prefab");
  }
}

void EffectControl::OnCreate() {
  Instance = this;
  // Tweens follow game time unless they say otherwise, which is why the coin flight asks for
  // unscaled time explicitly.
  Tween::SetDefaultUnscaled(false);
  // Projectiles and detached explosions need somewhere to wait even when the scene names no node.
  if (!Storage) Storage = scene().CreateObject("Storage", &gameObject());
}

void EffectControl::OnStart() {
  CreatePool();
}

void EffectControl::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void EffectControl::CreatePool() {
  poolDirectionary.clear();
  for (const Pool& pool : pools) {
    if (poolDirectionary.find(pool.tag) != poolDirectionary.end()) {
      // A repeated tag would hand out copies of two templates under one name; stop here so the
      // fault shows at once rather than as a wrong effect in play.
      Log::Error("EffectControl: the effect tag \"" + pool.tag +
                 "\" is declared twice; the pools after it are not built");
      return;
    }
    Ring ring;
    // A pool without a template still gets an empty ring under its tag. Requests for it return
    // null, and a later repeat of the tag is still noticed.
    if (!pool.Prefab || !pool.Prefab->prototype) {
      Log::Error("EffectControl: the pool \"" + pool.tag + "\" has no template");
    } else {
      // The size is held at 0 or more before the cast, because a negative int would turn into an
      // enormous reservation.
      ring.entries.reserve(static_cast<size_t>(std::max(pool.Size, 0)));
      for (int i = 0; i < pool.Size; ++i) {
        GameObject* copy = scene().Instantiate(*pool.Prefab->prototype);
        copy->SetActive(false);
        // Copies on the screen layer go under the UI parent when one is set; all others stay under
        // this object.
        GameObject* parent =
            copy->layer() == kScreenElementLayer && UIEffectParent ? UIEffectParent.Get() : &gameObject();
        copy->SetParent(parent, false);
        Ring::Entry e;
        e.object = copy;
        e.rootParticles = copy->GetComponent<ParticleSystem>();
        copy->GetComponentsInChildren<ParticleSystem>(e.particles, true);
        for (ParticleSystem* p : e.particles) p->ReserveParticles();
        e.lifetime = copy->GetComponent<PooledEffect>();
        e.text = copy->GetComponentInChildren<TextMesh>(true);
        e.animator = copy->GetComponent<Animator>();
        // Hidden until its first hit: its animator's buffers are sized now, not in the fight.
        if (e.animator) e.animator->ReserveBuffers();
        ring.entries.push_back(std::move(e));
      }
    }
    // Room for a full ring of coins on the ground, so dropping them in play allocates nothing.
    if (pool.tag == kMoney3D) MoneyList.reserve(ring.entries.size());
    // The entries are complete at this point and no method here adds or removes any afterwards, so
    // the pointers TakeFront and LiveNumberOf return stay valid until the pools are built again.
    poolDirectionary.emplace(pool.tag, std::move(ring));
  }
}

// With three copies the calls hand out 0, 1, 2 and then 0 again, even if copy 0 is still showing;
// the pool size therefore limits how many can be seen together. The position moves on before the
// test for a destroyed copy, so one lost copy costs a single request per round and does not block
// the ring. An unknown tag and an empty ring both give null.
EffectControl::Ring::Entry* EffectControl::TakeFront(std::string_view tag) {
  auto it = poolDirectionary.find(tag);
  if (it == poolDirectionary.end() || it->second.entries.empty()) return nullptr;
  Ring& ring = it->second;
  Ring::Entry& e = ring.entries[ring.next];
  ring.next = (ring.next + 1) % ring.entries.size();
  if (!e.object) return nullptr;  // destroyed by someone else: the ring keeps its place
  if (e.lifetime) e.lifetime->Rewind();
  return &e;
}

// The copy still belongs to its ring and will be handed out again in turn, so a caller may move or
// hide it but should not count on keeping it. It is already active and playing, at its previous
// place, when it is returned.
GameObject* EffectControl::GetPrefabForControl(std::string_view EffectName) {
  Ring::Entry* e = TakeFront(EffectName);
  if (!e) return nullptr;
  e->object->SetActive(true);
  for (ParticleSystem* ps : e->particles) ps->Play(false);
  return e->object.Get();
}

void EffectControl::SpawnEffectOnBulletImpact(std::string_view EffectName, const Vec3& Pos, const Quat& Rotation) {
  Ring::Entry* e = TakeFront(EffectName);
  if (!e) return;
  GameObject* object = e->object.Get();
  object->SetActive(true);
  for (ParticleSystem* ps : e->particles) ps->Play(false);
  object->transform().SetPositionAndRotation(Pos, Rotation);
  // Again from the new place, so the burst starts where the shot landed.
  if (e->rootParticles) e->rootParticles->Play();
}

void EffectControl::SpawnEffectOnPos(std::string_view EffectName, const Vec3& Pos) {
  if (GameObject* object = GetPrefabForControl(EffectName)) object->transform().SetPosition(Pos);
}

void EffectControl::PlayImpactEffect(std::string_view ImpactType, const Vec3& Pos, const Quat& Ro) {
  Ring::Entry* e = TakeFront(ImpactType);
  if (!e) return;
  // Placed before it is switched on and played, so the particles start at the impact and no second
  // start is needed.
  e->object->transform().SetPositionAndRotation(Pos, Ro);
  e->object->SetActive(true);
  for (ParticleSystem* ps : e->particles) ps->Play(false);
}

// An ordinary hit is plain white in the standard set, so only the critical colour has a field
// there; the safe set supplies both.
Color EffectControl::DamageColor(bool IsCritical) const {
  if (UseSafeColours) return IsCritical ? SafeCriticalDamageColor : SafeDamageColor;
  return IsCritical ? CriticalDamageColor : Color(1, 1, 1, 1);
}

// Finds the number a new hit on the same target may join: still shown, and last hit no more than
// kMergeSeconds ago. The target pointer is only compared, never followed, so it may outlive the
// thing it pointed to. A null target never matches, which gives such hits a number each.
EffectControl::Ring::Entry* EffectControl::LiveNumberOf(const void* target) {
  if (!target) return nullptr;
  auto it = poolDirectionary.find(kDamageText);
  if (it == poolDirectionary.end()) return nullptr;
  const double now = Time::time();
  for (Ring::Entry& e : it->second.entries)
    if (e.target == target && e.object && e.object->activeSelf() && now - e.lastHit <= kMergeSeconds) return &e;
  return nullptr;
}

// A hit of 30 followed in time by a critical 12 on the same target reads 42, in the critical
// colour and size. Once critical, a number stays so for later merged hits. Merging leaves the
// anchor alone, so the number grows in place and does not jump to the new hit point.
void EffectControl::SpawnDamageText(float Damage, bool IsCritical, const Vec3& Pos, const void* Target) {
  if (Ring::Entry* live = LiveNumberOf(Target)) {
    live->total += Damage;
    live->critical = live->critical || IsCritical;
    live->lastHit = Time::time();
    if (live->lifetime) live->lifetime->Rewind();
    ShowNumber(*live);
    return;
  }
  Ring::Entry* e = TakeFront(kDamageText);
  if (!e) return;
  GameObject* object = e->object.Get();
  object->SetActive(true);
  for (ParticleSystem* ps : e->particles) ps->Play(false);
  Transform& t = object->transform();
  t.SetPosition(Pos);
  if (Camera* cam = Camera::Main()) {
    const Vec3 eye = cam->transform().position();
    // Skipped when the camera is practically at the hit point, where there is no direction to look
    // in.
    if (glm::dot(eye - Pos, eye - Pos) > 1e-10f) t.LookAt(eye);
  }
  const float x = Random::Range(-0.2f, 0.2f);
  const float y = Random::Range(0.2f, 0.5f);
  // The offset is applied after the turn to the camera, in the number's own axes, so the random
  // spread runs sideways and upwards as the number faces.
  t.SetPosition(t.TransformPoint(Vec3(x, y, 0.0f)));
  // The place before any lowering; OnLateUpdate starts from it in every frame.
  e->anchor = t.position();
  e->target = Target;
  e->total = Damage;
  e->critical = IsCritical;
  e->lastHit = Time::time();
  ShowNumber(*e);
}

void EffectControl::ShowNumber(Ring::Entry& e) {
  if (e.text) {
    FormatNumber0(e.total, e.text->text);
    e.text->color = DamageColor(e.critical);
  }
  if (e.animator) e.animator->SetTrigger(kPlayEffect);
  // The scale is set outright, not multiplied, so a reused copy that last showed a critical hit
  // returns to 1 and repeated critical merges stay at 1.2.
  const float s = e.critical ? kCriticalScale : 1.0f;
  e.object->transform().SetLocalScale(Vec3(s, s, s));
}

// Starts at the top of the screen and takes the lowest bottom edge among the listed elements now
// visible, less a margin. With edges at 1700 and 1600 the limit is 1600 - kBandMargin; hidden
// elements and those without a canvas do not count.
float EffectControl::NumberCeiling() const {
  float ceiling = static_cast<float>(Camera::ScreenHeight());
  for (const Handle<GameObject>& h : NumbersStayBelow) {
    GameObject* element = h.Get();
    if (!element || !element->activeInHierarchy()) continue;
    auto* rt = element->GetComponent<RectTransform>();
    if (!rt || !rt->canvas()) continue;
    ceiling = std::min(ceiling, rt->screenRect().y - kBandMargin);
  }
  return ceiling;
}

void EffectControl::OnLateUpdate() {
  auto it = poolDirectionary.find(kDamageText);
  Camera* cam = Camera::Main();
  // With no elements listed the numbers are not limited at all, not even by the top of the screen.
  if (it == poolDirectionary.end() || !cam || NumbersStayBelow.empty()) return;
  const float ceiling = NumberCeiling();
  const Transform& eye = cam->transform();
  const Vec3 up = eye.up();
  // World units per pixel at one unit in front of the camera.
  const float perPixel =
      2.0f * std::tan(glm::radians(cam->fieldOfView) * 0.5f) / static_cast<float>(std::max(Camera::ScreenHeight(), 1));
  for (Ring::Entry& e : it->second.entries) {
    GameObject* object = e.object.Get();
    if (!object || !object->activeSelf() || !e.text) continue;
    Transform& t = object->transform();
    // Back to the anchor first, so each frame's lowering is worked out afresh; otherwise the
    // shifts would add up, and a number could not rise again once there was room.
    t.SetPosition(e.anchor);
    // Half the text height at its present scale, so the test is made on the upper edge of the
    // digits and not on their middle.
    const float halfLine = 0.5f * e.text->characterSize * t.localScale().y;
    const Vec3 top = cam->WorldToScreenPoint(e.text->transform().position() + up * halfLine);
    // A point at or behind the camera has no usable screen height, so such a number stays at its
    // anchor.
    if (top.z <= 0.0f || top.y <= ceiling) continue;
    // Pixels become world units in proportion to depth. With a 60 degree view and 1000 pixels of
    // height, one pixel is about 0.00115 units at depth 1; a number 50 pixels too high at depth 10
    // moves down about 0.58.
    t.SetPosition(e.anchor - up * ((top.y - ceiling) * perPixel * top.z));
  }
}

// The coin starts one unit above the given point and jumps to a spot 0.4 above it, shifted
// sideways by whole units. It is noted in MoneyList, where it waits for CollectMoneyInStage.
void EffectControl::SpawnMoney3D(const Vec3& StartPos) {
  GameObject* coin = GetPrefabForControl(kMoney3D);
  if (!coin) return;
  MoneyList.emplace_back(coin);
  Transform& t = coin->transform();
  t.SetPosition(StartPos + Vec3(0, 1, 0));
  if (CharacterControl::Instance && CharacterControl::Instance->CharacterMain) {
    const Vec3 f = CharacterControl::Instance->CharacterMain->transform().forward();
    // A forward vector of almost no length gives no direction to turn to, so the coin then keeps
    // its rotation.
    if (glm::dot(f, f) > 1e-10f) t.SetRotation(math::LookRotation(f));
  }
  const int a = Random::Range(-1, 1);
  const int b = Random::Range(-1, 1);
  const float height = Random::Range(0.8f, 1.3f);
  const Vec3 landing(StartPos.x + static_cast<float>(a), StartPos.y + 0.4f, StartPos.z + static_cast<float>(b));
  Tween::Jump(t, landing, height, 1, 0.5f).SetUnscaled(false);
}

void EffectControl::CollectMoneyInStage() {
  Camera* cam = Camera::Main();
  // The tween runs on unscaled time but its length follows the time scale: at 1 the flight takes
  // 0.5 seconds, at half speed 0.25.
  const float flight = Time::timeScale() * kCoinFlightSeconds;
  for (const Handle<GameObject>& handle : MoneyList) {
    GameObject* coin = handle.Get();
    if (!coin) continue;
    coin->SetActive(false);
    GameObject* flyer = GetPrefabForControl(kMoney2D);
    if (!flyer) continue;
    const Vec3 screen = cam ? cam->WorldToScreenPoint(coin->transform().position()) : Vec3(0.0f);
    if (auto* rt = flyer->GetComponent<RectTransform>(); rt && rt->canvas())
      rt->SetScreenPosition(Vec2(screen.x, screen.y));
    else
      flyer->transform().SetPosition(Vec3(screen.x, screen.y, 0.0f));
    // Without a counter the target is the flyer's own position: it stays put for the length of the
    // flight, and its completion still pays the coin.
    const Vec3 target = MoneyUITG ? CanvasPointOf(*MoneyUITG) : flyer->transform().position();
    Tween::Move(flyer->transform(), target, flight).SetUnscaled(true).OnComplete([this, flyer] {
      TurnOffMoneyUI(flyer);
    });
  }
  // Emptied so that the next collection does not pay for the same coins again.
  MoneyList.clear();
  Invoke("SendMoneyData", kSendMoneyDataDelay);
}

// Payment happens here, when a flyer arrives, so the money goes up coin by coin and not all at
// once when collecting begins.
void EffectControl::TurnOffMoneyUI(GameObject* M) {
  M->SetActive(false);
  if (CurrencyManager::Instance) CurrencyManager::Instance->AddMoney(kMoneyPerCoin);
}

void EffectControl::SendMoneyData() {
  if (WeaponUpgradeUI::Instance) WeaponUpgradeUI::Instance->ShowInstructionAfterCollectMoney();
}

}  // namespace horde
