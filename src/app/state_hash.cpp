/*
 * Folds the scene, the player, the money and the frame count into one 64-bit hash, printed as hex.
 * The hash depends on order, so the walk, roots in turn and each parent before its children, is
 * part of the result.
 */
#include "app/state_hash.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "combat/enemy_behavior.h"
#include "economy/currency_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "player/character_control.h"

namespace horde::app {

namespace {

// FNV-1a over raw bytes: floats are hashed by their bits, so any difference at all shows.
struct Fnv {
  uint64_t h = 1469598103934665603ull;
  void Bytes(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  template <class T>
  void Value(const T& v) {
    Bytes(&v, sizeof v);
  }
  // The closing zero byte is hashed too, which keeps names apart: "ab" then "c" differs from "a"
  // then "bc".
  void Text(const std::string& s) { Bytes(s.data(), s.size() + 1); }
};

void Walk(const GameObject& g, Fnv& f) {
  // Skips the whole subtree, so changes below an inactive object do not show.
  if (!g.activeSelf()) return;
  f.Text(g.name);
  const Vec3 p = g.transform().position();
  f.Value(p.x);
  f.Value(p.y);
  f.Value(p.z);
  if (const auto* enemy = g.GetComponent<EnemyBehavior>()) {
    f.Value(enemy->HP);
    f.Value(enemy->IsDead);
  }
  for (size_t i = 0; i < g.childCount(); ++i) Walk(*g.child(i), f);
}

}  // namespace

std::string StateHash(const Scene& scene) {
  Fnv f;
  for (size_t i = 0; i < scene.rootCount(); ++i) Walk(*scene.root(i), f);
  if (const CharacterControl* player = CharacterControl::Instance) {
    f.Value(player->HP);
    f.Value(player->IsDead);
  }
  if (const CurrencyManager* money = CurrencyManager::Instance) f.Value(money->GetCurrentMoney());
  f.Value(Time::frameCount());
  char out[17];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(f.h));
  return out;
}

}  // namespace horde::app
