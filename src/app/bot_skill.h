#pragma once
// How well the autoplay bot plays: reaction, swipe speed and precision, attention to pickups and
// roads, shopping and ads. The profiles are data (assets/bot/skills.json); the expert is the bot
// as it always played.
#include <string>

namespace horde::app {

struct BotSkill {
  std::string name = "expert";
  double reactionSeconds = 0.0;
  float dragGain = 0.3f;
  float maxDragFraction = 0.8f;
  float overshoot = 0.0f;
  float aimNoiseDegrees = 0.0f;
  double aimNoiseInterval = 0.5;
  double noticeSeconds = 0.0;
  float shopChance = 1.0f;
  int maxPurchasesPerVisit = 99;
  bool buysCheapest = false;
  bool watchesRewardedAds = false;
};

// Reads profile `name` from the skills file under `assetsDir`. On a missing file, an unknown
// profile or a bad field fills `error` with a message naming it and returns false.
bool LoadBotSkill(const std::string& assetsDir, const std::string& name, BotSkill& out, std::string& error);

// The file the profiles live in, relative to the assets folder.
inline constexpr const char* kBotSkillsFile = "bot/skills.json";

}  // namespace horde::app
