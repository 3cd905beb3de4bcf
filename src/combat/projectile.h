#pragma once
// The weapon kit's plain projectile, for projectile templates that carry it instead of (or beside)
// BulletControl: it splashes blood where it lands and hides, and never touches the player's own
// character. It deals no damage; damage reaches enemies only through BulletControl.
#include "platform/core/component.h"

namespace horde {

class Projectile : public Component {
  HORDE_COMPONENT(Projectile, Component)
 public:
  static constexpr int kFlightVolumeLayer = 6;

  // At first active the player's character exists: its collider is kept from touching this one.
  void OnStart() override;
  void OnCollisionEnter(const Collision& collision) override;
  void OnTriggerExit(Collider& other) override;
};

}  // namespace horde
