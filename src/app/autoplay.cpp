#include "app/autoplay.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "combat/enemy_behavior.h"
#include "combat/hit_detector.h"
#include "economy/currency_manager.h"
#include "economy/evolve_gun.h"
#include "economy/part_upgrade.h"
#include "economy/weapon_upgrade_ui.h"
#include "game_flow/level_control.h"
#include "game_flow/single_stage_manager.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/ui/rect_transform.h"
#include "player/character_control.h"
#include "screens/end_level_manager.h"
#include "screens/game_ui_control.h"

namespace horde::app {

namespace {
// The controller turns the view by a fixed amount per dragged pixel and caps a frame's drag; the bot
// stays below that cap and closes only part of the gap each frame, since the camera eases towards
// the requested rotation.
constexpr float kDegreesPerPixel = CharacterControl::kTurnPerPixel;
// The longest a first swipe past a fresh target lasts before the player corrects it.
constexpr double kOvershootSeconds = 0.6;
constexpr float kDeadBandDegrees = 0.4f;
constexpr float kEdgeMargin = 60.0f;
constexpr int kTapFrame = 5;
// Frames after a start tap that did not start the level before the bot taps again.
constexpr int kRetapFrames = 30;
constexpr double kRestartDelay = 1.0;
// Real seconds a tapped claim may take to reload the scene before the bot resets it itself.
constexpr double kClaimTimeout = 3.0;

// An enemy's parts as aiming looks them up: one list, made with room for more parts than any enemy
// has when the bot is made, so aiming in play takes no heap memory.
std::vector<HitDetector*>& AimParts() {
  static std::vector<HitDetector*> parts = [] {
    std::vector<HitDetector*> made;
    made.reserve(64);
    return made;
  }();
  return parts;
}

// Where to point the crosshair. On an enemy: the middle of its torso, the biggest part that stays
// on, so the game's aiming ray keeps resting on it while the figure walks and sways. Otherwise the
// middle of the object's first collider (a signpost's board, a pickup's box), else a little above
// its feet.
Vec3 AimPoint(const GameObject& target) {
  if (target.GetComponent<EnemyBehavior>()) {
    std::vector<HitDetector*>& parts = AimParts();
    parts.clear();
    target.GetComponentsInChildren(parts);
    for (const HitDetector* part : parts) {
      if (part->GetPart() != HitDetector::PartPos::Body || part->GetIsDeactivated()) continue;
      if (const Collider* c = part->GetComponent<Collider>()) return part->transform().TransformPoint(c->center);
    }
  }
  if (const Collider* c = target.GetComponentInChildren<Collider>())
    return c->gameObject().transform().TransformPoint(c->center);
  return target.transform().position() + Vec3{0, 1.2f, 0};
}

// Degrees the view must turn right (x) and up (y) to face `point`.
Vec2 AngleTo(const GameObject& camera, const Vec3& point) {
  const Vec3 local = camera.transform().InverseTransformPoint(point);
  const float flat = std::sqrt(local.x * local.x + local.z * local.z);
  return {std::atan2(local.x, local.z) * math::kRad2Deg, std::atan2(local.y, flat) * math::kRad2Deg};
}

bool Alive(const GameObject* g) {
  if (!g || !g->activeInHierarchy()) return false;
  const auto* enemy = g->GetComponent<EnemyBehavior>();
  return !(enemy && enemy->IsDead);
}

}  // namespace

Autoplay::Autoplay(ScriptedInput& input, int levels, BotSkill skill, unsigned long long seed)
    : input_(input),
      levelsWanted_(levels),
      skill_(std::move(skill)),
      rng_(seed),
      wallStart_(std::chrono::steady_clock::now()) {
  AimParts();
  // Room for every level's result up front (a run that plays on has room for a long session): a
  // level's end is a frame of play.
  results_.reserve(levels > 0 ? static_cast<size_t>(levels) + 1 : 256);
}

int Autoplay::wins() const {
  return static_cast<int>(std::count_if(results_.begin(), results_.end(),
                                        [](const LevelResult& r) { return std::string_view(r.outcome) == "won"; }));
}

void Autoplay::SceneLoaded(Scene&) {
  sceneFrames_ = 0;
  levelStart_ = Time::time();
  endedAt_ = -1;
  started_ = false;
  holding_ = false;
  target_ = {};
  kills_ = 0;
  targetSince_ = 0;
  overshoot_ = {0, 0};
  noiseSince_ = -1e9;
  stageStatusSeen_ = -1;
  statusSince_ = 0;
  lostAt_ = -1;
  revivePressed_ = false;
  reviveTappedAt_ = -1;
  revivedThisLevel_ = false;
  purchasesThisVisit_ = 0;
  claimPressed_ = false;
  claimTapped_ = false;
  shop_ = ShopStep::Idle;
  tapDown_ = false;
  holdButton_ = {};
}

void Autoplay::Lift() {
  if (!holding_) return;
  input_.Release();
  holding_ = false;
}

GameObject* Autoplay::PickTarget(CharacterControl& player, const GameObject& camera) {
  const GameObject* stageObject = player.MoveTarget.Get();
  const auto* stage = stageObject ? stageObject->GetComponent<SingleStageManager>() : nullptr;
  if (!stage) return nullptr;
  const std::vector<Handle<GameObject>>* candidates = nullptr;
  switch (stage->StageStatus) {
    case SingleStageManager::SType::ShootingEnemy:
      candidates = &stage->EnemyList;
      break;
    case SingleStageManager::SType::PickingItems:
      candidates = &stage->ItemsToPickList;
      break;
    case SingleStageManager::SType::ChoosingRoad:
      candidates = &stage->RoadSelectionList;
      break;
  }
  // A slower player takes a while to notice that the stage now offers pickups or roads.
  const int status = static_cast<int>(stage->StageStatus);
  if (status != stageStatusSeen_) {
    stageStatusSeen_ = status;
    statusSince_ = Time::time();
  }
  if (stage->StageStatus != SingleStageManager::SType::ShootingEnemy &&
      Time::time() - statusSince_ < skill_.noticeSeconds)
    return nullptr;
  // Stay on the target until it is gone, so a pick or a kill is not spoiled by wavering.
  GameObject* current = target_.Get();
  if (current && !Alive(current) && current->GetComponent<EnemyBehavior>()) {
    ++kills_;
    target_ = {};
    current = nullptr;
  }
  if (Alive(current) && std::find(candidates->begin(), candidates->end(), target_) != candidates->end()) return current;
  // Enemies: the nearest one first, since it strikes first. Items and roads: the one closest to
  // the crosshair, since any will do.
  const bool shooting = stage->StageStatus == SingleStageManager::SType::ShootingEnemy;
  const Vec3 eye = camera.transform().position();
  GameObject* best = nullptr;
  float bestScore = 1e9f;
  for (const Handle<GameObject>& h : *candidates) {
    GameObject* g = h.Get();
    if (!Alive(g)) continue;
    const Vec3 aim = AimPoint(*g);
    const Vec2 a = AngleTo(camera, aim);
    const float score = shooting ? math::Distance(eye, aim) : std::fabs(a.x) + std::fabs(a.y);
    if (score < bestScore) {
      bestScore = score;
      best = g;
    }
  }
  target_ = Handle<GameObject>(best);
  if (best) {
    targetSince_ = Time::time();
    const Vec2 gap = AngleTo(camera, AimPoint(*best));
    overshoot_ = gap * skill_.overshoot;
  }
  return best;
}

Vec2 Autoplay::AimError(const GameObject& camera, const GameObject& target) {
  Vec2 error = AngleTo(camera, AimPoint(target));
  if (skill_.aimNoiseDegrees > 0) {
    if (Time::time() - noiseSince_ >= skill_.aimNoiseInterval) {
      std::uniform_real_distribution<float> wander(-skill_.aimNoiseDegrees, skill_.aimNoiseDegrees);
      noise_ = {wander(rng_), wander(rng_)};
      noiseSince_ = Time::time();
    }
    error += noise_;
  }
  if (overshoot_.x != 0 || overshoot_.y != 0) {
    // The first swipe aims past the target; once the view gets there (or the swipe has had its
    // time, as when a turn limit stops the view short) the player corrects.
    const Vec2 past = error + overshoot_;
    if ((std::fabs(past.x) < kDeadBandDegrees * 4 && std::fabs(past.y) < kDeadBandDegrees * 4) ||
        Time::time() - targetSince_ > skill_.reactionSeconds + kOvershootSeconds)
      overshoot_ = {0, 0};
    else
      error = past;
  }
  return error;
}

void Autoplay::Steer(CharacterControl& player, GameObject& camera) {
  GameObject* target = player.AllowedToFire && !player.IsDead ? PickTarget(player, camera) : nullptr;
  if (!target) {
    Lift();
    return;
  }
  // A new enemy is seen before the finger moves towards it.
  if (target->GetComponent<EnemyBehavior>() && Time::time() - targetSince_ < skill_.reactionSeconds) return;
  const Vec2 screen = Input::ScreenSize();
  if (!holding_) {
    pointerX_ = screen.x * 0.5f;
    pointerY_ = screen.y * 0.5f;
    input_.Press(pointerX_, pointerY_);
    holding_ = true;
    return;
  }
  const Vec2 error = AimError(camera, *target);
  const float perPixel = kDegreesPerPixel * std::max(player.Sensitivity, 0.01f);
  const float maxPixels = CharacterControl::kMaxDragPixels * skill_.maxDragFraction;
  auto drag = [&](float degrees) {
    if (std::fabs(degrees) < kDeadBandDegrees) return 0.0f;
    return std::clamp(skill_.dragGain * degrees / perPixel, -maxPixels, maxPixels);
  };
  const float dx = drag(error.x), dy = drag(error.y);
  if (pointerX_ + dx < kEdgeMargin || pointerX_ + dx > screen.x - kEdgeMargin || pointerY_ + dy < kEdgeMargin ||
      pointerY_ + dy > screen.y - kEdgeMargin) {
    // Out of room: lift the finger; it goes down again in the middle next frame.
    Lift();
    return;
  }
  pointerX_ += dx;
  pointerY_ += dy;
  input_.Move(pointerX_, pointerY_);
}

void Autoplay::EndLevel(const char* outcome) {
  const LevelControl* level = LevelControl::Instance;
  const GameObject* shown = level ? level->ActiveLevelObject.Get() : nullptr;
  const double seconds = Time::time() - levelStart_;
  LevelResult& result = results_.emplace_back();
  std::snprintf(result.level, sizeof result.level, "%s", shown ? shown->name.c_str() : "?");
  result.outcome = outcome;
  result.gameSeconds = seconds;
  result.kills = kills_;
  gameSecondsTotal_ += seconds;
  // The line is put together on the stack; the seconds as std::to_string writes a double.
  char secondsText[64];
  std::snprintf(secondsText, sizeof secondsText, "%f", seconds);
  LogLine line;
  line << "Autoplay: " << result.level << " " << outcome << " after " << secondsText << " s of game time, " << kills_
       << " enemies shot";
#if defined(__GLIBC__)
  // The live heap after each level: a long run must not keep growing (checked by a long test).
  line << ", live heap " << static_cast<unsigned long>(mallinfo2().uordblks / 1024) << " KB";
#endif
  line.Info();
  endedAt_ = Time::unscaledTime();
  Lift();
}

void Autoplay::SampleInput() {
  Engine* engine = Engine::Current();
  if (!engine || !engine->hasScene()) return;
  ++sceneFrames_;
  LevelControl* level = LevelControl::Instance;
  if (!started_) {
    if (sceneFrames_ >= kTapFrame && Shop()) return;
    if (sceneFrames_ >= kTapFrame) {
      // The first press anywhere starts the level.
      input_.Press(20, 20);
      input_.Release();
      started_ = true;
      startTappedAtFrame_ = sceneFrames_;
      levelStart_ = Time::time();
    }
    return;
  }
  // A tap that the level did not take (an advertisement was covering the screen) is tried again, as
  // a player taps again once the picture is back.
  if (level && !level->LevelStarted && !level->LevelCompleted && sceneFrames_ - startTappedAtFrame_ >= kRetapFrames) {
    const WeaponUpgradeUI* screen = WeaponUpgradeUI::Instance;
    if (!(screen && screen->IsUpgradingOn)) {
      input_.Press(20, 20);
      input_.Release();
      startTappedAtFrame_ = sceneFrames_;
      levelStart_ = Time::time();
    }
    return;
  }
  if (endedAt_ < 0 && level) {
    if (reviveTappedAt_ >= 0 && !level->LevelCompleted) {
      ++revivals_;
      reviveTappedAt_ = -1;
      lostAt_ = -1;
      Log::Info("Autoplay: revived");
    }
    if (level->LevelCompleted && !level->IsWinning && TryRevive(*level)) return;
    if (level->LevelCompleted)
      EndLevel(level->IsWinning ? "won" : "lost");
    else if (Time::time() - levelStart_ > stuckAfterSeconds)
      EndLevel("stuck");
  }
  if (endedAt_ >= 0) {
    if (finished()) {
      engine->RequestQuit();
    } else if (Time::unscaledTime() - endedAt_ >= kRestartDelay && level) {
      PressClaimOrReset(*level);
    }
    return;
  }
  CharacterControl* player = CharacterControl::Instance;
  GameObject* camera = player ? player->MainCamera.Get() : nullptr;
  if (!player || !camera) return;
  Steer(*player, *camera);
}

bool Autoplay::TryRevive(const LevelControl&) {
  if (!skill_.watchesRewardedAds) return false;
  const double now = Time::unscaledTime();
  if (revivePressed_) {
    input_.Release();
    revivePressed_ = false;
    reviveTappedAt_ = now;
    return true;
  }
  if (reviveTappedAt_ >= 0) return now - reviveTappedAt_ < kRestartDelay + kClaimTimeout;  // the ad plays
  if (revivedThisLevel_) return false;
  Lift();
  if (lostAt_ < 0) lostAt_ = now;
  GameObject* revive = ShownEndButton("Revive");
  if (revive && now - lostAt_ >= kRestartDelay) {
    const Vec2 at = revive->GetComponent<RectTransform>()->screenPosition();
    input_.Press(at.x, at.y);
    revivePressed_ = true;
    revivedThisLevel_ = true;
    Log::Info("Autoplay: taps Lose Panel/Revive");
    return true;
  }
  return now - lostAt_ < kRestartDelay + kClaimTimeout;  // no revival on offer: the level is lost
}

// The end screen's claim button goes on to the next level (or retries a lost one), as a player
// would tap it. A scene without the end screen, or a claim that does not reload the scene within
// a few seconds, is reset directly so the run goes on.
GameObject* Autoplay::ShownClaimButton() const {
  // A player who watches rewarded ads takes the tripled reward.
  if (skill_.watchesRewardedAds)
    if (GameObject* x3 = ShownEndButton("Claim X3")) return x3;
  return ShownEndButton("Claim");
}

GameObject* Autoplay::ShownEndButton(const char* name) const {
  const GameUIControl* ui = GameUIControl::Instance;
  const GameObject* panelObject = ui ? ui->EndGamePanel.Get() : nullptr;
  const auto* panel = panelObject ? panelObject->GetComponent<EndLevelManager>() : nullptr;
  if (!panel) return nullptr;
  for (const Handle<GameObject>& h : {panel->WinGamePanel, panel->LoseGamePanel}) {
    GameObject* shown = h.Get();
    if (!shown || !shown->activeInHierarchy()) continue;
    GameObject* button = shown->Find(name);
    if (button && button->activeInHierarchy() && button->GetComponent<RectTransform>()) return button;
  }
  return nullptr;
}

void Autoplay::PressClaimOrReset(LevelControl& level) {
  if (claimPressed_) {
    input_.Release();
    claimPressed_ = false;
    claimTapped_ = true;
    return;
  }
  GameObject* claim = claimTapped_ ? nullptr : ShownClaimButton();
  if (claim) {
    const Vec2 at = claim->GetComponent<RectTransform>()->screenPosition();
    input_.Press(at.x, at.y);
    claimPressed_ = true;
    (LogLine() << "Autoplay: taps " << claim->parent()->name << "/" << claim->name).Info();
    return;
  }
  if (!claimTapped_ || Time::unscaledTime() - endedAt_ >= kRestartDelay + kClaimTimeout) {
    if (!level.IsLoadingScene) Log::Info("Autoplay: no end screen answered; resetting the scene");
    level.ResetScene();
  }
}

void Autoplay::TapAt(GameObject& element) {
  const Vec2 at = element.GetComponent<RectTransform>()->screenPosition();
  input_.Press(at.x, at.y);
  tapDown_ = true;
}

namespace {
// The hold button of the first (or the cheapest) row, or of the evolution, the balance can pay in full.
GameObject* AffordableHoldButton(const WeaponUpgradeUI& screen, float money, bool cheapest) {
  GameObject* best = nullptr;
  float bestPrice = 0;
  for (size_t i = 0; i < 4; ++i) {
    const PartUpgrade* row = screen.Row(i);
    if (!row || row->CheckIfFullyUpgraded() || !row->gameObject().activeInHierarchy()) continue;
    if (row->PriceLeft > 0 && row->PriceLeft <= money)
      if (GameObject* button = row->gameObject().Find("Button"); button && button->activeInHierarchy()) {
        if (!cheapest) return button;
        if (!best || row->PriceLeft < bestPrice) {
          best = button;
          bestPrice = row->PriceLeft;
        }
      }
  }
  if (best) return best;
  const EvolveGun* evolve = screen.GetEvolveGun();
  if (evolve && evolve->gameObject().activeInHierarchy() && evolve->PriceLeft > 0 && evolve->PriceLeft <= money)
    if (GameObject* hold = evolve->gameObject().Find("Hold"); hold && hold->activeInHierarchy()) return hold;
  return nullptr;
}
}  // namespace

// Before the level starts, a player with money opens the upgrade screen (the tap on its button
// also starts the level, whose run waits while the screen pauses the game), holds the button of
// each part it can pay until the part is bought, and closes the screen again. Every step is a
// real press, hold or release of the pointer.
bool Autoplay::Shop() {
  if (tapDown_) {
    input_.Release();
    tapDown_ = false;
    return true;
  }
  WeaponUpgradeUI* screen = WeaponUpgradeUI::Instance;
  const CurrencyManager* money = CurrencyManager::Instance;
  GameObject* upgradeButton = screen ? screen->UpgradeButton.Get() : nullptr;
  const double now = Time::unscaledTime();
  auto step = [&](ShopStep next) {
    shop_ = next;
    shopStepSince_ = now;
  };
  switch (shop_) {
    case ShopStep::Idle:
      if (!money || !upgradeButton || !upgradeButton->activeInHierarchy() ||
          !upgradeButton->GetComponent<RectTransform>() || money->GetCurrentMoney() < 1 ||
          skill_.maxPurchasesPerVisit == 0) {
        step(ShopStep::Done);
        return false;
      }
      // Not every player opens the upgrade screen before every level.
      if (skill_.shopChance < 1.0f && std::uniform_real_distribution<float>(0.0f, 1.0f)(rng_) >= skill_.shopChance) {
        step(ShopStep::Done);
        return false;
      }
      TapAt(*upgradeButton);
      step(ShopStep::Opening);
      return true;
    case ShopStep::Opening:
      // The gun is raised and the rows are laid out over its parts in real time.
      if (screen->IsUpgradingOn && now - shopStepSince_ >= 1.5)
        step(ShopStep::Choosing);
      else if (now - shopStepSince_ > 5.0)
        step(ShopStep::Done);  // the screen did not open
      return true;
    case ShopStep::Choosing: {
      if (!screen->IsUpgradingOn) {  // it closes by itself once the gun is fully upgraded
        step(ShopStep::Done);
        return false;
      }
      if (now - shopStepSince_ < 0.5) return true;  // let a rebuilt screen settle
      GameObject* hold = purchasesThisVisit_ < skill_.maxPurchasesPerVisit
                             ? AffordableHoldButton(*screen, money->GetCurrentMoney(), skill_.buysCheapest)
                             : nullptr;
      if (!hold) {
        if (now - shopStepSince_ < 3.0) return true;  // a bought part rebuilds its row in real time
        TapAt(*upgradeButton);
        step(ShopStep::Closing);
        return true;
      }
      holdButton_ = Handle<GameObject>(hold);
      const Vec2 at = hold->GetComponent<RectTransform>()->screenPosition();
      input_.Press(at.x, at.y);
      step(ShopStep::Holding);
      return true;
    }
    case ShopStep::Holding: {
      // Held until the price is paid (the row or panel rebuilds or hides) or for 15 s at most.
      GameObject* hold = holdButton_.Get();
      const bool paid = !hold || !hold->activeInHierarchy() ||
                        AffordableHoldButton(*screen, money->GetCurrentMoney(), skill_.buysCheapest) != hold;
      if (paid || now - shopStepSince_ > 15.0) {
        input_.Release();
        if (paid) {
          ++purchases_;
          ++purchasesThisVisit_;
          (LogLine() << "Autoplay: bought an upgrade (" << purchases_ << " so far), money left "
                     << money->GetCurrentMoneyInInt())
              .Info();
          step(ShopStep::Choosing);
        } else {
          Log::Warn("Autoplay: held an upgrade button for 15 s without buying it; closing the screen");
          TapAt(*upgradeButton);
          step(ShopStep::Closing);
        }
      }
      return true;
    }
    case ShopStep::Closing:
      if (!screen->IsUpgradingOn && Time::timeScale() > 0) {
        step(ShopStep::Done);
        return false;
      }
      if (now - shopStepSince_ > 5.0) step(ShopStep::Done);
      return true;
    case ShopStep::Done:
      return false;
  }
  return false;
}

void Autoplay::PrintSummary() const {
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart_).count();
  for (size_t i = 0; i < results_.size(); ++i)
    std::printf("autoplay: %zu. %s %s in %.1f s of game time, %d enemies shot\n", i + 1, results_[i].level,
                results_[i].outcome, results_[i].gameSeconds, results_[i].kills);
  std::printf(
      "autoplay: %d level(s) played, %d won, %d lost or stuck; %.1f s of game time in %.2f s of wall time "
      "(skill %s, %d revival(s))\n",
      levelsPlayed(), wins(), levelsPlayed() - wins(), gameSecondsTotal_, wall, skill_.name.c_str(), revivals_);
}

}  // namespace horde::app
