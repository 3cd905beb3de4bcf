#pragma once
// How the navigation mesh is baked and how many agents the crowds hold. Cell sizes trade bake time
// for detail: 0.2 m cells bake a 60 x 60 m level in a few tens of milliseconds.
namespace horde {

struct NavSettings {
  // Voxel grid.
  float cellSize = 0.2f;
  float cellHeight = 0.05f;  // floors stand at most this much high on the mesh
  // The agent the mesh is made for: floors keep agentRadius from walls and obstacles, ceilings
  // lower than agentHeight are not walkable, steps up to maxClimb are.
  float agentHeight = 1.8f;
  float agentRadius = 0.4f;
  float maxClimb = 0.4f;
  float maxSlope = 45.0f;  // degrees
  // Islands smaller than regionMinSize x regionMinSize cells are dropped.
  int regionMinSize = 8;
  int regionMergeSize = 20;
  float edgeMaxLength = 12.0f;        // metres
  float edgeMaxError = 1.3f;          // cells
  float detailSampleDistance = 6.0f;  // cells, at least 1
  float detailSampleMaxError = 1.0f;  // cell heights

  // Crowds are made at bake time with room for at least this many agents, or for every path agent
  // of the scene (hidden ones too) when there are more, and grow when more join.
  int maxAvoidingAgents = 256;
  int maxPlainAgents = 64;
  float maxAgentRadius = 2.0f;
  // 0 (cheapest) to 3 (best) sampling of avoidance velocities.
  int avoidanceQuality = 1;
};

}  // namespace horde
