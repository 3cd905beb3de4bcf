// What the player hears in the shipped game, and the revival blast: each shot is heard once and each
// reload once, the footsteps run exactly while the player runs between stages, a death is heard,
// and a revival clears the zombies round the player so the next blow does not land at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/all_types.h"
#include "combat/enemy_behavior.h"
#include "dev_keys_switch.h"
#include "feedback/sound_and_vibration_manager.h"
#include "game_flow/level_control.h"
#include "game_flow/single_stage_manager.h"
#include "platform/audio/audio_engine.h"
#include "platform/audio/audio_source.h"
#include "platform/core/time.h"
#include "platform/data/json_scene_source.h"
#include "platform/input/scripted_session.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/sdk/simulated_sdks.h"
#include "platform/storage/settings.h"
#include "player/character_control.h"
#include "services/run_stats.h"
#include "shipped_scene_loader.h"
#include "test_world.h"
#include "weapon_kit/character.h"

namespace horde::test {
namespace {

using SType = SingleStageManager::SType;

class ShippedSounds : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterAllTypes(); }

  void SetUp() override {
    ResetShippedAssets();
    Settings::DeleteAll();  // a fresh install: sound on
    std::string error;
    ASSERT_TRUE(audio.Install(world.engine(), error)) << error;
    sdks.Install(world.engine());
    stats.soundSource = [this] { return &audio.startedCounts(); };
    RunStats::Install(&stats);
    ASSERT_NO_FATAL_FAILURE(LoadShippedScene(world, source));
    world.Frames(1);
    ASSERT_NE(CharacterControl::Instance, nullptr);
    ASSERT_NE(SoundAndVibrationManager::Instance, nullptr);
  }
  void TearDown() override { RunStats::Install(nullptr); }

  CharacterControl& player() { return *CharacterControl::Instance; }
  Character& character() { return *player().GetCharacter(); }
  Vec3 PlayerAt() { return player().CharacterMain->transform().position(); }
  long long Started(const std::string& clip) {
    auto it = audio.startedCounts().find(clip);
    return it == audio.startedCounts().end() ? 0 : it->second;
  }
  SingleStageManager* Stage() {
    GameObject* target = player().MoveTarget.Get();
    return target ? target->GetComponent<SingleStageManager>() : nullptr;
  }
  bool Arrived() { return !player().CharacterMovingToTG && player().AllowedToFire; }
  AudioSource& Footsteps() { return *SoundAndVibrationManager::Instance->WalkingSound; }

  void Tap() { input.Tap({360, 640}); }

  // One frame of a thumb on the screen dragging the view towards the nearest living enemy of the
  // stage, a few pixels at a time, so the gun's automatic fire does the shooting.
  void AimFrame() {
    GameObject* target = nullptr;
    float best = 1e9f;
    if (SingleStageManager* stage = Stage(); stage && player().AllowedToFire)
      for (const auto& h : stage->EnemyList) {
        if (!h || !h->activeInHierarchy()) continue;
        const float d = glm::distance(h->transform().position(), PlayerAt());
        if (d < best) best = d, target = h.Get();
      }
    if (!target) {
      if (holding_) input.input.Release();
      holding_ = false;
      world.Frames(1);
      return;
    }
    if (!holding_) {
      finger_ = {360, 640};
      input.input.Press(finger_.x, finger_.y);
      holding_ = true;
      world.Frames(1);
      return;
    }
    const Collider* c = target->GetComponentInChildren<Collider>();
    const Vec3 aim = c ? c->gameObject().transform().TransformPoint(c->center) : target->transform().position();
    const Vec3 local = player().MainCamera->transform().InverseTransformPoint(aim);
    const float flat = std::sqrt(local.x * local.x + local.z * local.z);
    const Vec2 degrees{std::atan2(local.x, local.z) * math::kRad2Deg, std::atan2(local.y, flat) * math::kRad2Deg};
    auto pixels = [&](float d) {
      return std::fabs(d) < 0.4f ? 0.0f : std::clamp(3.0f * d / player().Sensitivity, -40.0f, 40.0f);
    };
    const Vec2 next = finger_ + Vec2(pixels(degrees.x), pixels(degrees.y));
    if (next.x < 60 || next.x > 660 || next.y < 60 || next.y > 1220) {
      input.input.Release();
      holding_ = false;
    } else {
      finger_ = next;
      input.input.Move(finger_.x, finger_.y);
    }
    world.Frames(1);
  }

  // Starts the level and runs to the first stage; answers whether the player got there.
  bool RunToFirstStage() {
    Tap();
    return world.FramesUntil([&] { return Arrived(); }, 60 * 30);
  }

  TestWorld world;
  AudioEngine audio{std::make_unique<NullAudioOutput>(), 32};
  SimulatedSdks sdks;
  RunStats stats;
  JsonSceneSource source{ShippedAssetsDir()};
  ScriptedInputSession input{world.engine()};

 private:
  bool holding_ = false;
  Vec2 finger_{360, 640};
};

TEST_F(ShippedSounds, FootstepsPlayWhileThePlayerRunsToAStageAndStopOnArrival) {
  EXPECT_FALSE(Footsteps().isPlaying()) << "no steps before the first tap";
  Tap();
  ASSERT_TRUE(player().CharacterMovingToTG);
  int runningFrames = 0, silentRunningFrames = 0;
  while (!Arrived() && runningFrames < 60 * 30) {
    world.Frames(1);
    ++runningFrames;
    if (!Arrived() && !Footsteps().isPlaying()) ++silentRunningFrames;
  }
  ASSERT_TRUE(Arrived());
  EXPECT_GT(runningFrames, 30) << "the run takes a while";
  EXPECT_EQ(silentRunningFrames, 0) << "the loop plays all the way";
  world.Frames(1);
  EXPECT_FALSE(Footsteps().isPlaying()) << "standing in the stage, the steps stop";
  EXPECT_EQ(Started("footstep_loop"), 1) << "one loop per run, not one per frame";
}

TEST_F(ShippedSounds, EveryShotIsHeardOnceAtTheCharacterAndEveryReloadOnce) {
  ASSERT_TRUE(RunToFirstStage());
  const long long reloadsBefore = Started("reload") + Started("reload_empty");
  // The character's counter starts again at each reload or release of the finger: add up its rises.
  int shots = 0, lastCount = character().GetShotsFired();
  int reloadStarts = 0;
  bool wasReloading = character().IsReloading();
  const double end = Time::time() + 40.0;
  while (Time::time() < end && (shots < 12 || reloadStarts < 1)) {
    AimFrame();
    const int count = character().GetShotsFired();
    shots += count >= lastCount ? count - lastCount : count;
    lastCount = count;
    if (character().IsReloading() && !wasReloading) ++reloadStarts;
    wasReloading = character().IsReloading();
  }
  ASSERT_GE(shots, 12) << "the stage was played";
  EXPECT_EQ(Started("shot_pistol"), shots) << "one shot sound per shot";
  ASSERT_GE(reloadStarts, 1) << "the magazine ran out or the idle reload came";
  EXPECT_EQ(Started("reload") + Started("reload_empty") - reloadsBefore, reloadStarts) << "one sound per reload";
  // The shots come from the character (the pool's source was placed there, at the shot's volume).
  const std::vector<PlayRecord>& plays = audio.nullOutput()->plays();
  auto shot = std::find_if(plays.rbegin(), plays.rend(), [](const PlayRecord& r) { return r.clipId == "shot_pistol"; });
  ASSERT_NE(shot, plays.rend());
  EXPECT_FLOAT_EQ(shot->volume, 0.3f);
  EXPECT_GE(shot->pitch, 0.9f);
  EXPECT_LE(shot->pitch, 1.0f);
  ASSERT_FALSE(stats.levels().empty());
  EXPECT_EQ(stats.levels().back().shotsFired, shots) << "the run report counts the same shots";
}

TEST_F(ShippedSounds, ADeathIsHeardOnceAndARevivalBlastClearsTheZombiesRoundThePlayer) {
  ASSERT_TRUE(RunToFirstStage());
  // Stand still, no finger on the screen, until the first zombie is close enough to strike.
  SingleStageManager* stage = Stage();
  ASSERT_NE(stage, nullptr);
  auto nearest = [&] {
    float best = 1e9f;
    for (const auto& h : stage->EnemyList)
      if (h && h->activeInHierarchy()) best = std::min(best, glm::distance(h->transform().position(), PlayerAt()));
    return best;
  };
  ASSERT_TRUE(world.FramesUntil([&] { return nearest() < 2.5f; }, 60 * 30)) << "the zombies come for the player";
  ASSERT_FALSE(player().GetIsDeadStatus());

  const long long walkingBefore = Started("footstep_loop");
  DevKeysSwitch devKeys(true);  // the D key kills the player on a developer's build
  input.input.Key("D");
  world.Frames(2);
  ASSERT_TRUE(player().GetIsDeadStatus());
  EXPECT_EQ(Started("player_death"), 1);
  const std::vector<PlayRecord>& plays = audio.nullOutput()->plays();
  auto death =
      std::find_if(plays.rbegin(), plays.rend(), [](const PlayRecord& r) { return r.clipId == "player_death"; });
  ASSERT_NE(death, plays.rend());
  EXPECT_FLOAT_EQ(death->volume, 0.7f);
  EXPECT_LT(glm::distance(death->position, player().transform().position()), 0.05f) << "heard where the player stands";
  world.Seconds(1.0);
  EXPECT_EQ(Started("player_death"), 1) << "a death is heard once";
  EXPECT_EQ(Started("footstep_loop"), walkingBefore);

  // The zombies that stand round the dead player; the blast should take them all.
  std::vector<EnemyBehavior*> close;
  for (const auto& h : stage->EnemyList)
    if (h && h->activeInHierarchy() && glm::distance(h->transform().position(), PlayerAt()) < 4.0f)
      close.push_back(h->GetComponent<EnemyBehavior>());
  ASSERT_FALSE(close.empty());
  const Vec3 at = PlayerAt();

  const long long blastsBefore = Started("explosion");
  player().Revive();
  EXPECT_EQ(Started("explosion"), blastsBefore + 1) << "the revival sets off its blast";
  world.Seconds(0.5);
  for (EnemyBehavior* e : close) {
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->IsDead) << e->gameObject().name << " survived the blast";
    // Thrown away from the player, not dropped on the spot.
    float outward = 0;
    int bodies = 0;
    std::vector<Rigidbody*> parts;
    e->gameObject().GetComponentsInChildren<Rigidbody>(parts, true);
    for (Rigidbody* body : parts) {
      Vec3 away = body->transform().position() - at;
      away.y = 0;
      if (glm::length(away) < 1e-3f) continue;
      outward += glm::dot(body->velocity(), glm::normalize(away));
      ++bodies;
    }
    ASSERT_GT(bodies, 0);
    EXPECT_GT(outward / bodies, 1.0f) << e->gameObject().name << " was not thrown";
  }
  // Three seconds without a blow landing.
  float lowest = player().HP;
  const double until = Time::time() + 3.0;
  while (Time::time() < until) {
    world.Frames(1);
    lowest = std::min(lowest, player().HP);
  }
  EXPECT_FALSE(player().GetIsDeadStatus());
  EXPECT_FLOAT_EQ(lowest, 1.0f) << "a revived player was hit again within 3 s";
  ASSERT_FALSE(stats.levels().empty());
  EXPECT_EQ(stats.levels().back().deaths, 1);
  EXPECT_EQ(stats.levels().back().revivals, 1);
}

}  // namespace
}  // namespace horde::test
