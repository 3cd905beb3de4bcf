#pragma once
// Registers reflected types with the registry so scene data can name them.
namespace horde {

void RegisterGameTypes();
// Every engine module's types and the game's: what scene data can name.
void RegisterAllTypes();

}  // namespace horde
