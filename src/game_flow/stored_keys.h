#pragma once
// Every key the game keeps in stored settings, in one place, so that each writer and reader uses
// the same text letter for letter. Keys are case-sensitive. All of them read 0 when never written.
//
// Gun-scoped keys are built from the current gun level (decimal, read at the moment of use), a
// part-type text and, for prices, the part level and "Price":
//   <gun><Part>              int    level of that part on that gun          e.g. 0Muzzle
//   <gun><Part><level>Price  float  amount still to pay for that level      e.g. 1Scope2Price
//   <gun>Evolve              float  amount still to pay to evolve that gun  e.g. 0Evolve
// SaveManager forms them; nothing else should.
#include <string_view>

namespace horde::keys {

// Progress (SaveManager).
inline constexpr std::string_view kGunLevel = "GunLevel";          // int: gun carried, an inventory index
inline constexpr std::string_view kMoney = "Money";                // float: money balance
inline constexpr std::string_view kCurrentLevel = "CurrentLevel";  // int: levels won so far
inline constexpr std::string_view kActiveLevel = "ActiveLevel";    // int: index of the level to play next

// The reward of a stored win until the player claims it on the end screen: written with the win in
// one commit and cleared with the money it becomes, so a game killed on the end screen pays it at
// the next start instead of losing it.
inline constexpr std::string_view kLevelRewardOwed = "LevelRewardOwed";  // float

// Level control: times play has wrapped past the end of the level list.
inline constexpr std::string_view kLoopTime = "LoopTime";  // int

// Sound and vibration switches; FirstOpen turns both on at the very first run.
inline constexpr std::string_view kIsSoundOn = "IsSoundOn";          // int 0/1
inline constexpr std::string_view kIsVibrationOn = "IsVibrationOn";  // int 0/1
inline constexpr std::string_view kFirstOpen = "FirstOpen";          // int 0/1

// The player's own settings from the settings panel (ranges, defaults and steps in
// game_flow/player_settings.h; a missing key means the default, not 0).
inline constexpr std::string_view kAimSensitivity = "AimSensitivity";      // float: times the rig's turn per pixel
inline constexpr std::string_view kAutoFireDelay = "AutoFireDelay";        // float: seconds of rest before firing
inline constexpr std::string_view kMusicVolume = "MusicVolume";            // float 0..1
inline constexpr std::string_view kEffectsVolume = "EffectsVolume";        // float 0..1: one-shots and loops
inline constexpr std::string_view kLeftHandedHud = "LeftHandedHud";        // int 0/1
inline constexpr std::string_view kReducedFlashes = "ReducedFlashes";      // int 0/1: flashes and view kick
inline constexpr std::string_view kSoundCaptions = "SoundCaptions";        // int 0/1: edge markers
inline constexpr std::string_view kSafeCritColour = "SafeCriticalColour";  // int 0/1: blue/orange numbers

// Interstitials between levels (the player's settings; absent or non-positive values read as the
// defaults in services/interstitial_policy.h).
inline constexpr std::string_view kInterstitialsOff = "InterstitialsOff";              // int 0/1: 1 turns them off
inline constexpr std::string_view kInterstitialGapSeconds = "InterstitialGapSeconds";  // int: least time between two
inline constexpr std::string_view kInterstitialFirstLevel =
    "InterstitialFirstLevel";  // int: first level (from 1) with one

// Tutorial.
inline constexpr std::string_view kInstructionOn = "InstructionOn";              // int: 1 once completed
inline constexpr std::string_view kInstructionShooting = "InstructionShooting";  // int: 1 once touched

// Analytics counters.
inline constexpr std::string_view kLevelCount = "LevelCount";    // int: level starts reported
inline constexpr std::string_view kNumberOfTry = "NumberOfTry";  // int: failed tries at this level

// Pieces of the gun-scoped keys.
inline constexpr std::string_view kPartMuzzle = "Muzzle";
inline constexpr std::string_view kPartScope = "Scope";
inline constexpr std::string_view kPartGrip = "Grip";
inline constexpr std::string_view kPartMagazine = "Magazine";
inline constexpr std::string_view kPriceSuffix = "Price";
inline constexpr std::string_view kEvolveSuffix = "Evolve";

}  // namespace horde::keys
