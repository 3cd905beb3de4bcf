#pragma once
// What happened in a run, level by level, for the run report and for tests: the game calls the
// static hooks below at the moments they name (each does nothing unless a collector is installed),
// so no game code knows who reads the figures. Main thread only; nothing here allocates per call
// except the per-level sound snapshots taken when a level opens and closes.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/block_pool.h"

namespace horde {

class RunStats {
 public:
  // As the audio engine counts them (its map's nodes come from recycled blocks).
  using SoundCounts =
      std::map<std::string, long long, std::less<>, PoolAllocator<std::pair<const std::string, long long>>>;

  struct Level {
    int index = 0;   // stored index of the level played
    int number = 0;  // the level number the player is shown
    std::string name;
    std::string result = "unfinished";  // "won", "lost" or "unfinished"
    double startedAt = -1;              // game time of the first tap; -1 before it
    double endedAt = -1;                // game time the level was last won or lost, or left unfinished
    int enemiesKilled = 0;
    int shotsFired = 0;
    int hits = 0;
    double coinsEarned = 0;
    double coinsSpent = 0;
    int deaths = 0;
    int revivals = 0;
    int partsBought = 0;
    int evolutions = 0;
    int vibrations = 0;
    SoundCounts sounds;     // sounds started while this level was open, per clip
    std::string stateHash;  // the game state when the level was won or lost (empty if it was not)
    bool closed = false;    // another level was opened after it, or the run ended

    // Seconds of game time from the first tap to the end (or to `now` while it runs).
    double GameSeconds(double now) const;
  };

  // Where the sound counts come from: every sound started so far, per clip. Empty by default.
  std::function<const SoundCounts*()> soundSource;
  // What a level's end is fingerprinted with, so a replay can be checked against its run. Empty by
  // default (no hash).
  std::function<std::string()> stateHasher;

  // The collector the hooks feed; null removes it.
  static void Install(RunStats* stats);
  static RunStats* Current();

  // ---- hooks for game code ----
  // A level was chosen for play (scene load); closes the level before it.
  static void LevelOpened(int index, int number, std::string_view name);
  static void LevelStarted();  // the first tap
  static void LevelEnded(bool won);
  // Answers the shot's number in the run (from 1; 0 with no collector), which its projectiles carry.
  static long long ShotFired();
  // A projectile of shot `shot` struck an enemy; a shot counts as one hit however many of its
  // projectiles strike (0: a projectile of no known shot, counted on its own).
  static void ProjectileHit(long long shot);
  static void EnemyKilled();
  static void CoinsEarned(double amount);
  static void CoinsSpent(double amount);
  static void PlayerDied();
  static void PlayerRevived();
  static void PartBought();
  static void GunEvolved();
  static void Vibrated();

  // Closes the open level's sound counts (at the end of the run, before reading).
  void Close();

  const std::vector<Level>& levels() const { return levels_; }
  int vibrations() const { return vibrations_; }
  // Every sound started in the run, per clip.
  SoundCounts sounds() const;

 private:
  Level* Open();
  void CloseSounds();

  std::vector<Level> levels_;
  bool levelOpen_ = false;
  SoundCounts soundsAtOpen_;
  long long shots_ = 0;
  long long recentHitShots_[8] = {};  // shots already counted as hits, newest at recentHit_
  int recentHit_ = 0;
  int vibrations_ = 0;
};

}  // namespace horde
