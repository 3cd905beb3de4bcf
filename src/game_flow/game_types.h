#pragma once
// Registers every game component with the reflection registry so scene data can name them.
namespace horde {

void RegisterGameTypes();

}  // namespace horde
