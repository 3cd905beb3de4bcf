#pragma once
// The built-in player: plays through the real input path (it only presses, drags and releases the
// scripted pointer). It taps to start, holds the finger down and drags the view towards the target
// of the stage closest to the crosshair (an enemy, an offered item or road), so the game's own
// aiming, firing and selection do the rest, and taps the end screen's claim button when a level
// ends; before a level it spends its coins on the upgrade screen.
#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "app/bot_skill.h"
#include "platform/core/frame_system.h"
#include "platform/core/object.h"
#include "platform/input/scripted_input.h"
#include "platform/math/math.h"

namespace horde {
class GameObject;
class CharacterControl;
class LevelControl;
}  // namespace horde

namespace horde::app {

class Autoplay : public FrameSystem {
 public:
  // `levels` 0 plays on until the run is stopped from outside. The bot's own draws (aim noise,
  // shopping) come from a generator seeded with `seed`, never from the game's.
  Autoplay(ScriptedInput& input, int levels, BotSkill skill = {}, unsigned long long seed = 1);

  void SampleInput() override;
  void SceneLoaded(Scene& scene) override;

  bool finished() const { return levelsWanted_ > 0 && static_cast<int>(results_.size()) >= levelsWanted_; }
  int levelsPlayed() const { return static_cast<int>(results_.size()); }
  int wins() const;
  int revivals() const { return revivals_; }
  const BotSkill& skill() const { return skill_; }
  void PrintSummary() const;

  // A level that runs this long in game time without ending counts as stuck and is restarted.
  double stuckAfterSeconds = 300.0;

 private:
  struct LevelResult {
    // Kept in place: a level's end is a frame of play, where a copied name would take heap memory.
    char level[48];
    const char* outcome;  // "won", "lost", "stuck"
    double gameSeconds;
    int kills;  // enemies the bot aimed at that died
  };

  GameObject* PickTarget(CharacterControl& player, const GameObject& camera);
  void Steer(CharacterControl& player, GameObject& camera);
  void Lift();
  void EndLevel(const char* outcome);
  GameObject* ShownEndButton(const char* name) const;
  GameObject* ShownClaimButton() const;
  // The aim point of `target` as this player sees it: with its wandering noise and, on a fresh
  // target, the overshoot of the first swipe.
  Vec2 AimError(const GameObject& camera, const GameObject& target);
  void PressClaimOrReset(LevelControl& level);
  // True while a revival is being tried after a loss (the level is not over yet).
  bool TryRevive(const LevelControl& level);
  // Spends the money on the upgrade screen before a level starts; true while it is busy.
  bool Shop();
  void TapAt(GameObject& element);

  ScriptedInput& input_;
  int levelsWanted_ = 0;
  BotSkill skill_;
  std::mt19937_64 rng_;
  std::vector<LevelResult> results_;
  std::chrono::steady_clock::time_point wallStart_;
  double gameSecondsTotal_ = 0;

  // Per scene load.
  int sceneFrames_ = 0;
  double levelStart_ = 0;
  double endedAt_ = -1;
  bool started_ = false;
  int startTappedAtFrame_ = 0;
  bool holding_ = false;
  float pointerX_ = 0, pointerY_ = 0;
  Handle<GameObject> target_;
  int kills_ = 0;
  double targetSince_ = 0;  // game time the current target was picked
  Vec2 overshoot_{0, 0};    // degrees still added to the aim of a fresh target
  Vec2 noise_{0, 0};
  double noiseSince_ = -1e9;
  int stageStatusSeen_ = -1;  // the stage status the bot last noticed, and when
  double statusSince_ = 0;
  // A player who watches rewarded ads revives once a level: the loss, the tap on REVIVE, and
  // the wait for the level to go on.
  double lostAt_ = -1;          // unscaled time the loss was seen, while a revival may come
  bool revivePressed_ = false;  // the finger is down on the lose screen's revive button
  double reviveTappedAt_ = -1;
  bool revivedThisLevel_ = false;
  int revivals_ = 0;
  bool claimPressed_ = false;  // the finger is down on the end screen's claim button
  bool claimTapped_ = false;

  // The shopping trip on the upgrade screen, once per scene load before the level runs.
  enum class ShopStep { Idle, Opening, Choosing, Holding, Closing, Done };
  ShopStep shop_ = ShopStep::Idle;
  double shopStepSince_ = 0;  // unscaled time the step began
  bool tapDown_ = false;      // a tap's press went down last frame; it is released this frame
  Handle<GameObject> holdButton_;
  int purchasesThisVisit_ = 0;
  int purchases_ = 0;  // over the whole run
};

}  // namespace horde::app
