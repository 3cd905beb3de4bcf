/*
 * Starts the social SDK on the first creation in a run and works out a level's figures around its
 * play. TrackGameStart launches the play-time routine and fills the level fields; TrackGameEnd
 * stops that routine through GameTracked, then logs the result and stores the try count. The
 * level-start and try counters pass through Settings, so they carry over between instances, while
 * the guard flags belong to one instance.
 */
#include "services/integration.h"

#include <algorithm>
#include <charconv>

#include "game_flow/stored_keys.h"
#include "game_flow/stored_values.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/sdk/social_sdk.h"
#include "platform/storage/settings.h"

namespace horde {

namespace {
SocialSdk* Social() {
  Engine* engine = Engine::Current();
  return engine ? engine->Service<SocialSdk>() : nullptr;
}

// A float in its shortest decimal text: 55 reads "55", 2.5 reads "2.5".
std::string_view FloatText(float value, char (&buffer)[32]) {
  // The returned text points into the caller's buffer and is valid only as long as that buffer;
  // the fallback "0" is a literal.
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof(buffer), value);
  return ec == std::errc() ? std::string_view(buffer, static_cast<size_t>(end - buffer)) : std::string_view("0");
}
}  // namespace

Integration* Integration::Instance = nullptr;
bool Integration::IsInitialized = false;

HORDE_DEFINE_COMPONENT(Integration)
void Integration::Describe(TypeBuilder<Integration>& b) {
  b.Field("level_number", &Integration::level_number)
      .Field("level_name", &Integration::level_name)
      .Field("levelcount", &Integration::levelcount)
      .Field("level_diff", &Integration::level_diff)
      .Field("level_loop", &Integration::level_loop)
      .Field("level_random", &Integration::level_random)
      .Field("level_type", &Integration::level_type)
      .Field("game_mode", &Integration::game_mode)
      .Field("TimePlayed", &Integration::TimePlayed)
      .Field("TrackGameStarted", &Integration::TrackGameStarted)
      .Field("NumberOfTry", &Integration::NumberOfTry)
      .Field("GameTracked", &Integration::GameTracked)
      .Op("TrackGameStart", &Integration::TrackGameStart);
}

void Integration::ResetClassState() {
  Instance = nullptr;
  IsInitialized = false;
}

void Integration::OnCreate() {
  static const bool resetRegistered = (Engine::AddStaticReset(&Integration::ResetClassState), true);
  (void)resetRegistered;
  // Set before the early return below, so every new instance takes over even when the SDK start-up
  // has already run.
  Instance = this;
  if (IsInitialized) return;
  // Raised before the SDK is looked up, so a run without an SDK warns once and does not try again
  // with each scene.
  IsInitialized = true;
  Log::Info("Initializing the social SDK");
  SocialSdk* sdk = Social();
  if (!sdk) {
    Log::Warn("Integration: no social SDK is installed");
    return;
  }
  // An SDK that is already up needs only the activation; otherwise InitCallback does it after
  // start-up.
  if (sdk->IsInitialized()) {
    sdk->ActivateApp();
    return;
  }
  sdk->Initialize(&Integration::InitCallback, &Integration::OnHideGame);
}

void Integration::OnDestroy() {
  // A newer instance may have taken over before this one is destroyed; its pointer must stay.
  if (Instance == this) Instance = nullptr;
}

void Integration::InitCallback() {
  SocialSdk* sdk = Social();
  if (sdk && sdk->IsInitialized())
    sdk->ActivateApp();
  else
    Log::Info("Failed to Initialize the social SDK");
}

void Integration::OnHideGame(bool isGameShown) {
  // Scale 0 stops game time while the game is hidden, and with it the play-time count; showing it
  // again sets the scale to 1, not to an earlier value.
  Time::SetTimeScale(isGameShown ? 1.0f : 0.0f);
}

void Integration::SetParameters() {
  // The stored level counts from 0: a stored 4 gives level 5, named "Level5", which as a multiple
  // of 5 is a hard boss level.
  level_number = Settings::GetInt(keys::kCurrentLevel) + 1;
  level_name = "Level" + std::to_string(level_number);
  // Counts starts, not distinct levels, so a replay adds one too; the cap keeps the stored number
  // from growing without end.
  levelcount = std::min(Settings::GetInt(keys::kLevelCount) + 1, stored::kCountCap);
  Settings::SetInt(keys::kLevelCount, levelcount);
  const bool boss = level_number % 5 == 0;
  level_diff = boss ? "hard" : "easy";
  level_type = boss ? "boss" : "Normal";
  level_random = false;
  game_mode = "classic";
  level_loop = Settings::GetInt(keys::kLoopTime);
}

void Integration::TrackGameStart() {
  // A second call on this instance would raise the stored start count again. TrackGameEnd does not
  // clear the flag, so one instance tracks one start.
  if (TrackGameStarted) return;
  TrackGameStarted = true;
  if (!GameTracked) {
    GameTracked = true;
    TimePlayed = 0.0f;
    StartRoutine(CountPlayTime());
  }
  SetParameters();
  (LogLine() << "Level Number " << level_number).Info();
  (LogLine() << "Level Name is" << level_name).Info();
  (LogLine() << "Level Count is " << levelcount).Info();
  (LogLine() << "Level Lopp is" << level_loop).Info();
}

Routine Integration::CountPlayTime() {
  // Game time: paused screens do not count.
  while (GameTracked) {
    co_await WaitSeconds{1.0f};
    // The level may end during the wait; checking again keeps that unfinished second out of the
    // total.
    if (!GameTracked) break;
    TimePlayed += 1.0f;
  }
}

void Integration::TrackGameEnd(bool Winning) {
  GameTracked = false;
  // Includes the attempt just finished. With 2 stored, the log says 3 whatever the result; then a
  // loss stores 3 and a win stores 0.
  NumberOfTry = std::min(Settings::GetInt(keys::kNumberOfTry) + 1, stored::kCountCap);
  Log::Info(" -----------------------------------------");
  // A level's end is a frame of play: the lines are put together on the stack.
  (LogLine() << "Level Number " << level_number).Info();
  (LogLine() << "Level Count is " << levelcount).Info();
  (LogLine() << "Number Of Try is " << NumberOfTry).Info();
  (LogLine() << "Result is " << (Winning ? "Win" : "Lose")).Info();
  char time[32];
  (LogLine() << "Time is " << FloatText(TimePlayed, time)).Info();
  // Cleared only after logging, so the log still shows how many tries the win took.
  if (Winning) NumberOfTry = 0;
  Settings::SetInt(keys::kNumberOfTry, NumberOfTry);
}

// The three hooks take their arguments and do nothing, so calling them changes no figure and
// writes no log line.
void Integration::SetVideosAdsAvailableEvent(const std::string&, const std::string&, const std::string&, bool) {}
void Integration::SetVideosAdsStartEvent(const std::string&, const std::string&, const std::string&, bool) {}
void Integration::SetVideosAdsWatchEvent(const std::string&, const std::string&, const std::string&, bool) {}

}  // namespace horde
