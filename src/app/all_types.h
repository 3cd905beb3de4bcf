#pragma once
// The program's wiring: registers every engine module's and every game folder's reflected types, so
// scene data can name them. The game, the tests and the benchmarks call it once at start.
namespace horde {

void RegisterAllTypes();

}  // namespace horde
