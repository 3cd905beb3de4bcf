#pragma once
// Stored settings: ints and floats under string keys, in one SQLite file.
namespace horde {

// The module defines no reflected types; the call exists so every module is wired the same way.
void RegisterStorageTypes();

}  // namespace horde
