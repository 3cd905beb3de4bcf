#pragma once
// The game flow's reflected types (levels, stages, roads, stage items, the save manager).
namespace horde {

void RegisterGameFlowTypes();

}  // namespace horde
