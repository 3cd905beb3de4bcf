#pragma once
// What game code calls to rescan all navigation graphs of the current scene, e.g. after showing
// another level.
namespace horde {

class Navigation {
 public:
  // False when there is no current scene or nothing walkable is shown.
  static bool Scan();
};

}  // namespace horde
