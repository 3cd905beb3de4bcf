#pragma once
// A fingerprint of the game's state: every shown object's place, the enemies' and the player's
// health, the balance and the clock. Two runs that agree on it played the same game, which is how
// a replay is checked against its recording and a balance result is re-run and confirmed.
#include <string>

namespace horde {
class Scene;
}

namespace horde::app {

// 16 hex digits.
std::string StateHash(const Scene& scene);

}  // namespace horde::app
