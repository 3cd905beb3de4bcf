/*
 * Collects the figures of a run into one record per level. The static hooks find the installed
 * collector through gCurrent and then the open level through Open(); per-level figures are dropped
 * while no level is open. LevelOpened closes the previous level and appends a new one, LevelEnded
 * records a result but leaves the level open, and Close seals it. A level's sounds are the
 * difference between two snapshots of a running total.
 */
#include "services/run_stats.h"

#include "platform/core/time.h"

namespace horde {

namespace {
// Not owned: a collector has to be removed with Install(nullptr) before it is destroyed.
RunStats* gCurrent = nullptr;
}  // namespace

double RunStats::Level::GameSeconds(double now) const {
  if (startedAt < 0) return 0.0;
  // A level still being played runs to now; a revived one too, though its loss set endedAt.
  const double end = endedAt >= 0 && (result != "unfinished" || closed) ? endedAt : now;
  return end > startedAt ? end - startedAt : 0.0;
}

void RunStats::Install(RunStats* stats) {
  gCurrent = stats;
}

RunStats* RunStats::Current() {
  return gCurrent;
}

RunStats::Level* RunStats::Open() {
  // The pointer leads into levels_, so the next push_back may invalidate it.
  return levelOpen_ && !levels_.empty() ? &levels_.back() : nullptr;
}

RunStats::SoundCounts RunStats::sounds() const {
  const SoundCounts* now = soundSource ? soundSource() : nullptr;
  return now ? *now : SoundCounts{};
}

void RunStats::CloseSounds() {
  Level* level = Open();
  if (!level) return;
  level->sounds.clear();
  if (const SoundCounts* now = soundSource ? soundSource() : nullptr) {
    for (const auto& [clip, count] : *now) {
      auto before = soundsAtOpen_.find(clip);
      // A clip at 5 when the level opened and 8 now gives 3; one missing from the first snapshot
      // counts from 0.
      const long long started = count - (before == soundsAtOpen_.end() ? 0 : before->second);
      if (started > 0) level->sounds.emplace(clip, started);
    }
  }
}

void RunStats::Close() {
  // Has to come before levelOpen_ is cleared, since CloseSounds finds the level through Open().
  CloseSounds();
  if (Level* l = Open()) {
    // A won or lost level keeps the time of its result; one left unfinished, or revived and then
    // abandoned, ends now.
    if (l->result == "unfinished") l->endedAt = Time::time();
    l->closed = true;
  }
  levelOpen_ = false;
}

void RunStats::LevelOpened(int index, int number, std::string_view name) {
  RunStats* s = gCurrent;
  if (!s) return;
  s->Close();
  Level level;
  level.index = index;
  level.number = number;
  level.name = std::string(name);
  s->levels_.push_back(std::move(level));
  s->levelOpen_ = true;
  const SoundCounts* now = s->soundSource ? s->soundSource() : nullptr;
  s->soundsAtOpen_ = now ? *now : SoundCounts{};
}

void RunStats::LevelStarted() {
  if (Level* l = gCurrent ? gCurrent->Open() : nullptr; l && l->startedAt < 0) l->startedAt = Time::time();
}

void RunStats::LevelEnded(bool won) {
  Level* l = gCurrent ? gCurrent->Open() : nullptr;
  if (!l) return;
  l->result = won ? "won" : "lost";
  l->endedAt = Time::time();
  if (gCurrent->stateHasher) l->stateHash = gCurrent->stateHasher();
  // The sounds of the end screen still belong to this level; they are closed with it.
}

long long RunStats::ShotFired() {
  if (!gCurrent) return 0;
  if (Level* l = gCurrent->Open()) ++l->shotsFired;
  // Numbers run on across levels, so recentHitShots_ needs no clearing when a new level opens.
  return ++gCurrent->shots_;
}
void RunStats::ProjectileHit(long long shot) {
  RunStats* s = gCurrent;
  Level* l = s ? s->Open() : nullptr;
  if (!l) return;
  if (shot > 0) {
    // A shotgun's pellets land within a frame or two of each other; a few recent shots are enough.
    for (long long seen : s->recentHitShots_)
      if (seen == shot) return;
    // A ring of eight: after slot 7 comes slot 0, and the oldest shot is overwritten.
    s->recentHit_ = (s->recentHit_ + 1) % 8;
    s->recentHitShots_[s->recentHit_] = shot;
  }
  ++l->hits;
}
void RunStats::EnemyKilled() {
  if (Level* l = gCurrent ? gCurrent->Open() : nullptr) ++l->enemiesKilled;
}
void RunStats::CoinsEarned(double amount) {
  if (Level* l = gCurrent ? gCurrent->Open() : nullptr) l->coinsEarned += amount;
}
void RunStats::CoinsSpent(double amount) {
  if (Level* l = gCurrent ? gCurrent->Open() : nullptr) l->coinsSpent += amount;
}
void RunStats::PlayerDied() {
  if (Level* l = gCurrent ? gCurrent->Open() : nullptr) ++l->deaths;
}
void RunStats::PlayerRevived() {
  if (Level* l = gCurrent ? gCurrent->Open() : nullptr) {
    ++l->revivals;
    // Revived, the level is being played again until it is won or lost anew.
    l->result = "unfinished";
  }
}
void RunStats::PartBought() {
  if (Level* l = gCurrent ? gCurrent->Open() : nullptr) ++l->partsBought;
}
void RunStats::GunEvolved() {
  if (Level* l = gCurrent ? gCurrent->Open() : nullptr) ++l->evolutions;
}
void RunStats::Vibrated() {
  if (!gCurrent) return;
  ++gCurrent->vibrations_;
  if (Level* l = gCurrent->Open()) ++l->vibrations;
}

}  // namespace horde
