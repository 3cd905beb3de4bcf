#pragma once
// The in-game heads-up display: rounds left and the gun's capacity, the remaining magazines of a
// power-up gun, and the crosshair, which widens with each shot and narrows back over game time.
// It re-reads the gun in hand every frame; the gun tells it about each shot. One per scene.
#include <string>

#include "platform/core/component.h"

namespace horde {

class Label;
class Animator;
class WeaponBehaviour;

class GameplayUI : public Component {
  HORDE_COMPONENT(GameplayUI, Component)
 public:
  // Published at creation.
  static GameplayUI* Instance;

  Handle<Label> AmmoLeftText;
  Handle<Label> AmmoMaxText;
  Handle<GameObject> MagazineObject;
  Handle<Label> MagazineLeftText;
  Color EmptyColor{1.0f, 0.25f, 0.2f, 1.0f};
  float AmmoLeft = 0;
  float AmmoMax = 0;
  int MagazineLeft = 0;
  Handle<WeaponBehaviour> CurrentWP;
  Handle<Animator> CrossHair;
  float CHExtend = 0;
  float ExtendRate = 4.0f;   // per shot, in units of 0.05
  float RecoverRate = 1.0f;  // per second of game time

  void OnCreate() override;
  void OnUpdate() override;
  void OnDestroy() override;

  // One shot: widens the crosshair (unclamped until the next frame) and plays its kick.
  void ExtendCrossHair();

 private:
  void SetInfoText();
  void SetCrossHairBehavior();

  // Reused every frame: the frame loop allocates nothing.
  std::string magazineText_;
  std::string magazineDigits_;
};

}  // namespace horde
