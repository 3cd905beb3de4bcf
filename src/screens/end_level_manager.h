#pragma once
// The end-of-level screen: after a win the level's reward, once or three times over for a rewarded
// advertisement; after a loss a smaller reward and a revival for an advertisement. One claim or
// revive per showing. Lives on the end panel, which GameUIControl shows before calling SetUp.
#include "platform/core/component.h"

namespace horde {

class GameControl;
class Label;

class EndLevelManager : public Component {
  HORDE_COMPONENT(EndLevelManager, Component)
 public:
  float MoneyReward = 0;
  Handle<GameObject> WinGamePanel;
  Handle<Label> RewardWinText;
  Handle<Label> X3RewardText;
  Handle<GameObject> LoseGamePanel;
  Handle<Label> RewardLoseText;
  // The lose panel's revive button: shown only while a rewarded ad can be shown, since nothing
  // else pays for a revival; the panel's plain claim stays as the way on.
  Handle<GameObject> ReviveButton;
  bool LevelCompleted = false;

  // The reward from the levels won so far, read before a win is stored: win 30 L + 50 up to 200,
  // loss 10 L + 20 up to 50.
  static float WinReward(int levelsWon);
  static const GameControl* ShownLevel();
  static float LoseReward(int levelsWon);

  void SetUp(bool IsWin);
  void ShowWinGamePanel();
  void ShowLoseGamePanel();
  void NextLevel();
  void WatchAdClaimX3Reward();
  void WatchAdSuccess();
  void WatchAdFail();
  void ClaimReward(int Multiplier);
  void WatchAdForRevive();
  void SuccessRevive();
  void SetUpReward() {}
  // True when a revival can be offered now (a rewarded ad is ready).
  static bool CanOfferRevive();

  // Keeps the revive button in step with the ad network while the lose panel shows.
  void OnUpdate() override;

 private:
  void TurnOffEndGameScene();
  void ResetScene();
  // Guards the claim and revive operations: false when one has already run in this showing.
  bool BeginOnce();
  void ShowReviveButtonIfOffered();
};

}  // namespace horde
