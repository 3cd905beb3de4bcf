// Steady play must not touch the heap: every allocation in a frame is time taken from the frame and
// memory fragmented on a small device. The shipped scene is driven here through the real input
// path (taps on what the player sees) and the frames in between are counted.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "allocation_counter.h"
#include "app/all_types.h"
#include "app/autoplay.h"
#include "app/bot_skill.h"
#include "combat/boss_control.h"
#include "combat/enemy_behavior.h"
#include "economy/currency_manager.h"
#include "economy/weapon_upgrade_ui.h"
#include "feedback/effect_control.h"
#include "game_flow/level_control.h"
#include "game_flow/road_selection.h"
#include "game_flow/stage_item.h"
#include "game_flow/stored_keys.h"
#include "platform/audio/audio_engine.h"
#include "platform/core/log.h"
#include "platform/data/json_scene_source.h"
#include "platform/input/input_system.h"
#include "platform/input/scripted_input.h"
#include "platform/physics/library_heap.h"
#include "platform/render/camera.h"
#include "platform/render/text_mesh.h"
#include "platform/sdk/simulated_sdks.h"
#include "platform/storage/settings.h"
#include "platform/storage/settings_store.h"
#include "platform/storage/sqlite_heap.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui.h"
#include "player/character_control.h"
#include "player/pet_behavior.h"
#include "screens/game_ui_control.h"
#include "shipped_scene_loader.h"
#include "test_world.h"
#include "weapon_kit/inventory.h"

namespace horde::test {
namespace {

// The null back end keeps a record of every play for tests that listen (strings that allocate);
// a device back end keeps none, and neither does this one.
class UnrecordedOutput : public NullAudioOutput {
 public:
  bool records() const override { return false; }
};

// The bot is the player, not the game: what it allocates for its own notes (its results, its
// summary line) is counted apart, in `own`.
class CountedBot : public FrameSystem {
 public:
  explicit CountedBot(app::Autoplay& b) : bot(b) {}
  void SampleInput() override {
    const long long before = AllocationCount();
    bot.SampleInput();
    own += AllocationCount() - before;
  }
  void SceneLoaded(Scene& scene) override { bot.SceneLoaded(scene); }
  app::Autoplay& bot;
  long long own = 0;
};

class SteadyPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterAllTypes();
    ResetShippedAssets();
    settings_ = SettingsStore::OpenInMemory();
    Settings::SetStore(settings_.get());
    BeforeLoad();
    UI::SetScreenSize(720, 1280);
    Camera::SetScreenSize(720, 1280);
    std::string error;
    ASSERT_TRUE(audio_.Install(world_.engine(), error)) << error;
    sdks_.Install(world_.engine());
    ASSERT_NO_FATAL_FAILURE(LoadShippedScene(world_, source_));
  }
  void TearDown() override {
    for (FrameSystem* s : added_) world_.engine().RemoveSystem(s);
    audio_.Uninstall();
    Settings::SetStore(nullptr);
  }
  // Stored progress for the scene to load with.
  virtual void BeforeLoad() {}
  void Add(FrameSystem& s) {
    world_.engine().AddSystem(&s);
    added_.push_back(&s);
  }
  std::unique_ptr<SettingsStore> settings_;
  JsonSceneSource source_{ShippedAssetsDir()};
  TestWorld world_;
  ScriptedInput scripted_{Vec2(720, 1280)};
  InputSystem input_{scripted_};
  AudioEngine audio_{std::make_unique<UnrecordedOutput>()};
  SimulatedSdks sdks_{SdkConfig{}};
  std::vector<FrameSystem*> added_;
};

// The settings panel's switches are buttons wired by name to their operations ("TurnOnOffSound",
// "TurnOnOffVibration": longer than a string kept in place). Once each has run, pressing them again
// and again, with the frames between the taps, allocates nothing, and every tap still switches.
TEST_F(SteadyPlay, TappingTheSettingsSwitchesAgainAndAgainAllocatesNothing) {
  Add(input_);
  world_.Frames(10);
  auto tap = [&](const GameObject& target) {
    const Vec2 at = target.GetComponent<RectTransform>()->screenRect().center();
    scripted_.Press(at.x, at.y);
    world_.Frames(1);
    scripted_.Release();
    world_.Frames(2);
  };
  GameObject* settingsButton = world_.scene().Find("Screens/HUD Canvas/HUD/Settings Button");
  ASSERT_NE(settingsButton, nullptr);
  tap(*settingsButton);
  ASSERT_NE(GameUIControl::Instance, nullptr);
  ASSERT_TRUE(world_.FramesUntil([] { return GameUIControl::Instance->SettingPanel->activeInHierarchy(); }, 120));
  world_.Frames(30);  // the panel's opening tween
  auto shownButton = [&](std::string_view operation) -> GameObject* {
    std::vector<Button*> buttons;
    world_.scene().FindObjectsOfType<Button>(buttons);
    for (Button* b : buttons)
      for (const ButtonCall& call : b->onClick)
        if (call.operation == operation && b->gameObject().activeInHierarchy()) return &b->gameObject();
    return nullptr;
  };
  GameObject* sound = shownButton("TurnOnOffSound");
  GameObject* vibration = shownButton("TurnOnOffVibration");
  ASSERT_NE(sound, nullptr);
  ASSERT_NE(vibration, nullptr);
  for (int i = 0; i < 2; ++i) {  // each path once, both ways
    tap(*sound);
    tap(*vibration);
  }
  const int soundBefore = Settings::GetInt(keys::kIsSoundOn);
  const int vibrationBefore = Settings::GetInt(keys::kIsVibrationOn);

  const long long before = AllocationCount();
  for (int i = 0; i < 11; ++i) {
    tap(*sound);
    tap(*vibration);
  }
  EXPECT_EQ(AllocationCount() - before, 0) << "allocations over 22 taps on the settings switches";
  EXPECT_NE(Settings::GetInt(keys::kIsSoundOn), soundBefore) << "an odd number of taps switched the sound";
  EXPECT_NE(Settings::GetInt(keys::kIsVibrationOn), vibrationBefore) << "and the vibration";
}

// The pooled damage numbers and hit effects are made hidden while the level loads and are first
// shown by the first hits of a fight: those first showings (the number's animator binding its
// controller and posing, a spark's particles) must find their buffers made already.
TEST_F(SteadyPlay, PooledDamageNumbersAndHitEffectsShownForTheFirstTimeAllocateNothing) {
  Add(input_);
  // The first seconds also answer the ad network's start-up calls (logged once): past them.
  world_.Seconds(3.0);
  ASSERT_NE(EffectControl::Instance, nullptr);
  EffectControl& effects = *EffectControl::Instance;
  const Vec3 at(0.0f, 1.5f, 6.0f);
  int shownNumbers = 0;
  auto countShown = [&] {
    shownNumbers = 0;
    std::vector<TextMesh*> texts;
    effects.gameObject().GetComponentsInChildren<TextMesh>(texts);
    for (TextMesh* t : texts)
      if (t->text == "57") ++shownNumbers;
  };

  const long long before = AllocationCount();
  // More hits than the ring holds, each on its own target: every number of the ring is shown.
  static int targets[64];
  for (int i = 0; i < 64; ++i) {
    effects.SpawnDamageText(static_cast<float>(i) + 0.25f, i % 4 == 0, at, &targets[i]);
    effects.SpawnEffectOnBulletImpact("Blood Effect", at, Quat(1, 0, 0, 0));
    if (i % 8 == 0) effects.GetPrefabForControl("GoreEffect")->transform().SetPosition(at);
    effects.PlayImpactEffect(i % 2 ? "ConcreteImpact" : "MetalImpact", at, Quat(1, 0, 0, 0));
    world_.Frames(1);
  }
  world_.Frames(30);
  const long long allocations = AllocationCount() - before;
  countShown();
  EXPECT_EQ(allocations, 0) << "allocations while showing damage numbers and hit effects for the first time";
  EXPECT_EQ(shownNumbers, 1) << "the 58th hit's number (57) is on screen";
}

// Ordinary play, as the built-in player plays it through the real input path: it wins the first
// level, then, in the next, spends its coins holding rows of the upgrade screen, taps to start and
// fights the stages (ragdolls falling, limbs coming off, hit effects and damage numbers) to the
// win. Past each level's load frames (the frame that builds the scene, the few that set the level
// up and bake its navigation, and those that take the old scene down), no frame touches the heap: neither the game's
// own allocations nor the physics library's calls into the system heap.
TEST_F(SteadyPlay, PlayingALevelWithTheUpgradeScreenAndFightsAllocatesNothingAfterItsLoad) {
  class LoadWatch : public FrameSystem {
   public:
    void SceneLoaded(Scene&) override { loaded = true; }
    bool loaded = false;
  } watch;
  // The tests' log capture keeps every line (the game keeps none).
  Log::StopCapture();
  app::Autoplay bot(scripted_, 2);
  CountedBot player(bot);
  Add(player);
  Add(input_);
  Add(watch);
  constexpr int kLoadFrames = 5;  // the frame a scene goes live in and the set-up frames after it
  int loads = 1, sinceLoad = 0;   // the launch's load has gone live already
  long long counted = 0, allocating = 0, allocations = 0, libraryCalls = 0, worst = 0;
  float moneyBeforeShop = -1.0f, moneyAtStart = -1.0f;
  int deadAtStart = -1, dead = 0;
  bool won = false;
  auto deadEnemies = [&] {
    std::vector<EnemyBehavior*> enemies;
    world_.scene().FindObjectsOfType<EnemyBehavior>(enemies, true);
    int n = 0;
    for (const EnemyBehavior* e : enemies) n += e->IsDead ? 1 : 0;
    return n;
  };
  for (int frame = 0; frame < 60 * 60 * 20; ++frame) {
    watch.loaded = false;
    const long long before = AllocationCount() - player.own;
    const long long libraryBefore = physics_detail::LibraryHeap().systemAllocations;
    world_.Frames(1);
    const long long made = AllocationCount() - player.own - before;
    const long long library = physics_detail::LibraryHeap().systemAllocations - libraryBefore;
    if (watch.loaded) {
      ++loads;
      sinceLoad = 0;
      continue;
    }
    // The level after the first: the frames of the second scene, past its load (the old scene's
    // teardown, spread over the frames after it, included).
    if (loads < 2 || ++sinceLoad <= kLoadFrames || world_.engine().retiring()) continue;
    if (moneyBeforeShop < 0 && CurrencyManager::Instance)
      moneyBeforeShop = CurrencyManager::Instance->GetCurrentMoney();
    if (moneyAtStart < 0 && LevelControl::Instance && LevelControl::Instance->LevelStarted) {
      moneyAtStart = CurrencyManager::Instance ? CurrencyManager::Instance->GetCurrentMoney() : -1.0f;
      deadAtStart = deadEnemies();
    }
    if (moneyAtStart >= 0 && !bot.finished()) dead = deadEnemies();
    // Up to the win (the end screen puts its caption together when it shows: not counted).
    if (LevelControl::Instance && LevelControl::Instance->IsWinning) {
      won = true;
      break;
    }
    ++counted;
    allocations += made;
    libraryCalls += library;
    if (made + library > 0) ++allocating;
    worst = std::max(worst, made + library);
  }
  ASSERT_TRUE(won) << "the bot won the second level";
  EXPECT_EQ(bot.wins(), 1) << "and the first";
  ASSERT_GT(counted, 600) << "frames of the second level";
  EXPECT_GE(moneyAtStart, 0.0f) << "the second level started";
  EXPECT_LT(moneyAtStart, moneyBeforeShop) << "the coins went on upgrades before it started";
  EXPECT_GT(dead - deadAtStart, 3) << "enemies died in its fights";
  EXPECT_EQ(allocations, 0) << allocating << " of " << counted << " frames allocated, the most " << worst << " in one";
  EXPECT_EQ(libraryCalls, 0) << "calls into the system heap by the physics library";
}

// The whole game as a player meets it, every shipped level played by the built-in player to its
// end screen and on through its claim: the upgrade screen before each level, the pickups flying to
// the player, the roads taken, the power-up gun drawn from its crate and handed back, the barrels'
// blasts, the boss fights, the end screens with their captions, the advertisement after a claim;
// and, as a player who watches rewarded ads plays, those asked for on the end screen. Outside the frames of a level
// change (the frame before a scene goes live, that one and the three that set the new level up), no frame touches the
// heap: not the game, not the bot that plays it (counted apart), not the physics library's heap, not SQLite's heap
// under the store's writes.
class SteadyPlayEveryLevel : public SteadyPlay {
 protected:
  static constexpr int kLevels = 7;

  // What the run went through, looked at between frames (outside the count).
  struct Seen {
    long long playFrames = 0, endScreenFrames = 0, sqliteBlocks = 0;
    int itemsTaken = 0, roadsTaken = 0, bossesDown = 0, powerUpsDrawn = 0, powerUpsHandedBack = 0;
  };

  // Plays every level with the bot's profile `skillName`, checks that it won them all and that no
  // frame of play touched the heap, and answers what it went through.
  Seen PlayEveryLevel(const char* skillName) {
    Seen seen;
    app::BotSkill skill;
    std::string error;
    EXPECT_TRUE(app::LoadBotSkill(ShippedAssetsDir(), skillName, skill, error)) << error;
    class LoadWatch : public FrameSystem {
     public:
      void SceneLoaded(Scene&) override { loaded = true; }
      // What the scene loading at frames' ends allocates (the next level built in steps while the end
      // screen waits, the old scene taken down in slices after the new one starts) belongs to the
      // level change; the rest of those frames is play like any other.
      void LoadWork(bool starting) override {
        const long long game = AllocationCount(), library = physics_detail::LibraryHeap().systemAllocations,
                        sqlite = storage_detail::SqliteHeap().systemAllocations;
        if (starting) {
          gameAt = game;
          libraryAt = library;
          sqliteAt = sqlite;
          return;
        }
        loadGame += game - gameAt;
        loadLibrary += library - libraryAt;
        loadSqlite += sqlite - sqliteAt;
      }
      bool loaded = false;
      long long loadGame = 0, loadLibrary = 0, loadSqlite = 0;

     private:
      long long gameAt = 0, libraryAt = 0, sqliteAt = 0;
    } watch;
    Log::StopCapture();  // the tests' log capture keeps every line (the game keeps none)
    app::Autoplay bot(scripted_, kLevels, skill);
    CountedBot player(bot);
    Add(player);
    Add(input_);
    Add(watch);

    struct Frame {
      long long game = 0, bot = 0, library = 0, sqlite = 0;
    };
    struct Tally {
      long long frames = 0, allocating = 0, game = 0, bot = 0, library = 0, sqlite = 0, worst = 0;
      int firstLevel = -1;       // the level index shown when the first allocating frame ran
      long long byPart[4] = {};  // allocations before the start, in the fights, on the upgrade and end screens
      void Add(const Frame& f, int level, int part) {
        ++frames;
        game += f.game;
        bot += f.bot;
        library += f.library;
        sqlite += f.sqlite;
        const long long all = f.game + f.bot + f.library + f.sqlite;
        byPart[part] += all;
        if (all > 0 && allocating++ == 0) firstLevel = level;
        worst = std::max(worst, all);
      }
    } tally;
    auto levelShown = [] { return LevelControl::Instance ? LevelControl::Instance->ActiveLevel : -1; };
    auto partShown = [] {
      const GameUIControl* ui = GameUIControl::Instance;
      if (ui && ui->EndGamePanel && ui->EndGamePanel->activeInHierarchy()) return 3;
      if (WeaponUpgradeUI::Instance && WeaponUpgradeUI::Instance->IsUpgradingOn) return 2;
      return LevelControl::Instance && LevelControl::Instance->LevelStarted ? 1 : 0;
    };

    int itemsHere = 0, roadsHere = 0, bossesHere = 0;
    bool powerUpHeld = false;
    auto look = [&] {
      std::vector<StageItem*> items;
      world_.scene().FindObjectsOfType<StageItem>(items, true);
      int n = 0;
      for (const StageItem* i : items) n += i->IsUsed ? 1 : 0;
      itemsHere = std::max(itemsHere, n);
      std::vector<RoadSelection*> roads;
      world_.scene().FindObjectsOfType<RoadSelection>(roads, true);
      n = 0;
      for (const RoadSelection* r : roads) n += r->IsUsed ? 1 : 0;
      roadsHere = std::max(roadsHere, n);
      std::vector<BossControl*> bosses;
      world_.scene().FindObjectsOfType<BossControl>(bosses, true);
      n = 0;
      for (const BossControl* b : bosses) n += b->IsDead ? 1 : 0;
      bossesHere = std::max(bossesHere, n);
      std::vector<Inventory*> inventories;
      world_.scene().FindObjectsOfType<Inventory>(inventories, true);
      bool held = false;
      for (const Inventory* i : inventories) held = held || i->PowerUpWeapon;
      if (held && !powerUpHeld) ++seen.powerUpsDrawn;
      if (!held && powerUpHeld) ++seen.powerUpsHandedBack;
      powerUpHeld = held;
    };
    auto levelChanged = [&] {
      seen.itemsTaken += std::exchange(itemsHere, 0);
      seen.roadsTaken += std::exchange(roadsHere, 0);
      seen.bossesDown += std::exchange(bossesHere, 0);
      powerUpHeld = false;
    };

    constexpr int kFramesAfterLoad = 3;
    int sinceLoad = 0;             // the launch's load has just gone live
    std::optional<Frame> pending;  // a frame of play, counted once the next shows it built no scene
    int pendingLevel = -1, pendingPart = 0;
    for (long long frame = 0; frame < 60LL * 60 * 20 * kLevels && !bot.finished(); ++frame) {
      watch.loaded = false;
      Frame f;
      const long long before = AllocationCount(), botBefore = player.own;
      const long long libraryBefore = physics_detail::LibraryHeap().systemAllocations;
      const storage_detail::SqliteHeapStats sqliteBefore = storage_detail::SqliteHeap();
      const long long loadGame = watch.loadGame, loadLibrary = watch.loadLibrary, loadSqlite = watch.loadSqlite;
      world_.Frames(1);
      const storage_detail::SqliteHeapStats sqliteAfter = storage_detail::SqliteHeap();
      f.bot = player.own - botBefore;
      f.game = AllocationCount() - before - f.bot - (watch.loadGame - loadGame);
      f.library = physics_detail::LibraryHeap().systemAllocations - libraryBefore - (watch.loadLibrary - loadLibrary);
      f.sqlite = sqliteAfter.systemAllocations - sqliteBefore.systemAllocations - (watch.loadSqlite - loadSqlite);
      if (watch.loaded) {
        pending.reset();  // the frame before built the scene (a load spread over two frames)
        sinceLoad = 0;
        levelChanged();
        continue;
      }
      if (pending) tally.Add(*pending, pendingLevel, pendingPart);
      pending.reset();
      if (++sinceLoad <= kFramesAfterLoad) continue;
      pending = f;
      pendingLevel = levelShown();
      pendingPart = partShown();
      seen.sqliteBlocks += sqliteAfter.allocations - sqliteBefore.allocations;
      if (pendingPart == 3) ++seen.endScreenFrames;
      if (frame % 20 == 0) look();
    }
    if (pending) tally.Add(*pending, pendingLevel, pendingPart);
    levelChanged();
    seen.playFrames = tally.frames;

    EXPECT_TRUE(bot.finished()) << "the bot played " << bot.levelsPlayed() << " of " << kLevels << " levels";
    EXPECT_EQ(bot.wins(), kLevels) << "and won each";
    EXPECT_EQ(tally.game, 0) << tally.allocating << " of " << tally.frames << " frames allocated, the most "
                             << tally.worst << " in one; the first in level index " << tally.firstLevel
                             << "; with the bot's and the heaps' calls, " << tally.byPart[0]
                             << " before a level starts, " << tally.byPart[1] << " in its fights, " << tally.byPart[2]
                             << " on the upgrade screen, " << tally.byPart[3] << " on the end screen";
    EXPECT_EQ(tally.bot, 0) << "allocations by the bot";
    EXPECT_EQ(tally.library, 0) << "calls into the system heap by the physics library";
    EXPECT_TRUE(storage_detail::SqliteHeap().installed) << "SQLite's heap was installed before SQLite started";
    EXPECT_EQ(tally.sqlite, 0) << "calls into the system heap by SQLite";
    return seen;
  }
};

TEST_F(SteadyPlayEveryLevel, PlayedToEachEndScreenAllocatesNothingOutsideTheLevelChanges) {
  const Seen seen = PlayEveryLevel("expert");
  EXPECT_GT(seen.playFrames, 60LL * 40 * kLevels) << "frames of play (the levels take about 48 s of game time each)";
  EXPECT_GT(seen.endScreenFrames, 60 * kLevels) << "frames of the end screens";
  EXPECT_GE(seen.itemsTaken, 3) << "pickups taken";
  EXPECT_GE(seen.roadsTaken, 3) << "roads taken";
  EXPECT_GE(seen.bossesDown, 2) << "bosses fought down";
  EXPECT_GE(seen.powerUpsDrawn, 1) << "power-up guns drawn from their crates";
  EXPECT_GE(seen.powerUpsHandedBack, 1) << "and handed back";
  EXPECT_GT(sdks_.ads().shownCount(AdType::Interstitial), 0) << "advertisements after a claim";
  EXPECT_GT(seen.sqliteBlocks, 1000) << "the store's writes in play went through SQLite's heap";
}

// A player who watches rewarded ads takes the tripled reward on every win screen.
TEST_F(SteadyPlayEveryLevel, WithRewardedAdsOnTheEndScreensAllocatesNothingOutsideTheLevelChanges) {
  PlayEveryLevel("casual");
  // The last win ends the run before its claim.
  EXPECT_GE(sdks_.ads().shownCount(AdType::RewardedVideo), kLevels - 1) << "rewarded ads watched";
}

// The pet token of the third level, taken in play as the player's aim takes it: the pickup's line,
// its flight to the player, the pet coming out and running to the stage to bite a zombie.
class SteadyPlayWithThePetLevel : public SteadyPlay {
 protected:
  void BeforeLoad() override { Settings::SetInt(keys::kActiveLevel, 2); }
};

TEST_F(SteadyPlayWithThePetLevel, APetTakenInPlayAllocatesNothing) {
  Log::StopCapture();  // the tests' log capture keeps every line (the game keeps none)
  Add(input_);
  world_.Frames(10);  // past the level's set-up
  scripted_.Press(360, 640);
  world_.Frames(1);
  scripted_.Release();
  world_.Frames(5);
  ASSERT_NE(CharacterControl::Instance, nullptr);
  CharacterControl& player = *CharacterControl::Instance;
  GameObject* token = world_.scene().Find("Levels/Level 3/Stage 2/Pet Dog");
  ASSERT_NE(token, nullptr);
  auto* item = token->GetComponent<StageItem>();
  ASSERT_NE(item, nullptr);

  const long long before = AllocationCount();
  item->UsedItem();
  world_.Seconds(8.0);
  const long long allocations = AllocationCount() - before;
  ASSERT_EQ(player.Followers.size(), 1u) << "the pet joined the player";
  const auto* pet = player.Followers[0]->GetComponent<PetBehavior>();
  ASSERT_NE(pet, nullptr);
  EXPECT_TRUE(pet->gameObject().activeInHierarchy());
  EXPECT_TRUE(pet->IsAttacking) << "it runs at the stage's zombies";
  EXPECT_EQ(allocations, 0) << "allocations from the pickup to the pet's attack";
}

}  // namespace
}  // namespace horde::test
