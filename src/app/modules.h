#pragma once
namespace horde::app {
// Registers the reflected types of every engine module and of the game, so scene data can name them.
void RegisterAllTypes();
}  // namespace horde::app
