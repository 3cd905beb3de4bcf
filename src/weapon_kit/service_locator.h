#pragma once
// The kit's service registry. It lives with the scene (a scene system), so whatever it remembers is
// forgotten at every scene load. Its game-mode service answers the player's character.
#include "platform/core/frame_system.h"
#include "platform/core/object.h"

namespace horde {

class Scene;
class CharacterBehaviour;

class GameModeService {
 public:
  explicit GameModeService(Scene& scene) : scene_(scene) {}
  // The first character found in the scene (shown objects, hierarchy order), remembered. Answers
  // null, and remembers nothing, while the scene has none.
  CharacterBehaviour* GetPlayerCharacter();

 private:
  Scene& scene_;
  Handle<CharacterBehaviour> player_;
};

class ServiceLocator : public FrameSystem {
 public:
  explicit ServiceLocator(Scene& scene) : gameMode_(scene) {}
  // The registry of that scene, made on first use.
  static ServiceLocator& Of(Scene& scene);
  GameModeService& GameMode() { return gameMode_; }

 private:
  GameModeService gameMode_;
};

}  // namespace horde
