#pragma once
// Starts the social SDK once per run of the application and keeps the per-level figures: level
// number and name, the running count of level starts, the loop count, failed tries at this level
// and the play time. They are worked out at the level's start and end, the two counters are
// stored, and everything is written to the log. Rebuilt with every scene load.
#include <string>

#include "platform/core/component.h"

namespace horde {

class Integration : public Component {
  HORDE_COMPONENT(Integration, Component)
 public:
  static Integration* Instance;
  // The SDK start-up has run in this run of the application; survives scene loads.
  static bool IsInitialized;

  int level_number = 0;
  std::string level_name;
  int levelcount = 0;
  std::string level_diff;
  int level_loop = 0;
  bool level_random = false;
  std::string level_type;
  std::string game_mode;
  float TimePlayed = 0.0f;
  bool TrackGameStarted = false;
  int NumberOfTry = 0;
  bool GameTracked = false;

  // At creation: publishes the instance (the newest wins) and starts the SDK once per run.
  void OnCreate() override;
  void OnDestroy() override;

  // Once per level load: starts counting play time, works out the figures and logs them.
  void TrackGameStart();
  // Stops the count, updates the stored try counter (0 again after a win) and logs the figures.
  void TrackGameEnd(bool Winning);

  // Video-ad event hooks; nothing listens to them yet.
  void SetVideosAdsAvailableEvent(const std::string& _AdType, const std::string& _Placement, const std::string& _Result,
                                  bool _Connecttion);
  void SetVideosAdsStartEvent(const std::string& _AdType, const std::string& _Placement, const std::string& _Result,
                              bool _Connecttion);
  void SetVideosAdsWatchEvent(const std::string& _AdType, const std::string& _Placement, const std::string& _Result,
                              bool _Connecttion);

  // Clears the class-wide state (tests; a fresh run of the application).
  static void ResetClassState();

 private:
  void SetParameters();
  Routine CountPlayTime();
  // SDK callbacks; they may arrive after this scene has gone, so they touch no instance.
  static void InitCallback();
  static void OnHideGame(bool isGameShown);
};

}  // namespace horde
