#pragma once
// Input: the primary pointer and keys from SDL or a script, recording, and a small action map.
namespace horde {

// The module defines no reflected types; the call exists so every module is wired the same way.
void RegisterInputTypes();

}  // namespace horde
