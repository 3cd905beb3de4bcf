#pragma once
// A trigger volume that takes the player to another scene: when a collider tagged "Player" enters,
// it shows the loading screen, fades it in, loads the scene, fades it out and hides itself. The
// fades run on unscaled time, so they also work while the game is paused.
#include <memory>
#include <string>

#include "platform/core/component.h"

namespace horde {

class AsyncLoad;
class CanvasGroup;
class Label;

class PortalTeleport : public Component {
  HORDE_COMPONENT(PortalTeleport, Component)
 public:
  std::string displayName;
  // A scene's name in the build list, or its build index written as a number.
  std::string sceneToLoad;
  Handle<GameObject> loadingScreen;
  Handle<CanvasGroup> canvasGroup;
  Handle<Label> sceneText;
  float fadeDuration = 1.0f;

  // At first active the loading screen starts fully transparent.
  void OnStart() override;
  void OnUpdate() override;
  void OnTriggerEnter(Collider& other) override;

  // The build index of sceneToLoad, or -1 when the build list has no such scene.
  int SceneIndex() const;
  void HidePortal();

 private:
  Routine Load();
  Routine Uncover();
  Routine Fade(float target, float duration);

  std::shared_ptr<AsyncLoad> load_;  // the load in progress, until the screen is uncovered
  bool uncovering_ = false;
};

}  // namespace horde
