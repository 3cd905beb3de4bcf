#include "platform/navigation/navigation_world.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourPathQueue.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/navigation/local_avoidance.h"
#include "platform/navigation/nav_mesh_bake.h"
#include "platform/navigation/nav_surface.h"
#include "platform/navigation/path_agent.h"

namespace horde {

namespace {

constexpr int kMaxPath = 256;                // polygons in a planned path (the crowd's corridor size)
constexpr int kQueryNodes = 4096;            // search nodes of a path query
constexpr int kAvoiding = 0;                 // crowd of agents with LocalAvoidance
constexpr int kPlain = 1;                    // crowd of agents without
constexpr float kMovedSq = 1e-3f * 1e-3f;    // a transform moved by more than 1 mm was moved by others
constexpr float kTurnSpeedSq = 0.1f * 0.1f;  // slower than this an agent keeps its facing
constexpr float kInfinity = std::numeric_limits<float>::infinity();

std::vector<NavigationWorld::GeometryProvider>& Providers() {
  static std::vector<NavigationWorld::GeometryProvider> providers;
  return providers;
}

const float* F(const Vec3& v) {
  return &v.x;
}
Vec3 V(const float* f) {
  return {f[0], f[1], f[2]};
}

bool HasTarget(const dtCrowdAgent& ag) {
  return ag.targetState != DT_CROWDAGENT_TARGET_NONE && ag.targetState != DT_CROWDAGENT_TARGET_FAILED &&
         ag.targetState != DT_CROWDAGENT_TARGET_VELOCITY && ag.corridor.getPathCount() > 0;
}

// Sampling presets of the velocity search, cheapest first.
void ApplyAvoidanceQuality(dtCrowd& crowd, int quality) {
  static constexpr unsigned char kPresets[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
  const auto& q = kPresets[std::clamp(quality, 0, 3)];
  dtObstacleAvoidanceParams params = *crowd.getObstacleAvoidanceParams(0);
  params.velBias = 0.5f;
  params.adaptiveDivs = q[0];
  params.adaptiveRings = q[1];
  params.adaptiveDepth = q[2];
  crowd.setObstacleAvoidanceParams(0, &params);
}

}  // namespace

struct NavigationWorld::Impl {
  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtCrowd* crowds[2] = {nullptr, nullptr};
  dtQueryFilter filter;
  float boundsMin[3] = {0, 0, 0};
  float boundsMax[3] = {0, 0, 0};
  // Scratch for queries, made once.
  dtPolyRef path[kMaxPath];
  float straight[kMaxPath * 3];
  unsigned char straightFlags[kMaxPath];
  dtPolyRef straightRefs[kMaxPath];

  ~Impl() { Free(); }
  void Free() {
    for (dtCrowd*& c : crowds) {
      dtFreeCrowd(c);
      c = nullptr;
    }
    dtFreeNavMeshQuery(query);
    query = nullptr;
    dtFreeNavMesh(mesh);
    mesh = nullptr;
  }

  // The nearest polygon to p: first close by, then anywhere on the mesh.
  dtPolyRef Nearest(const Vec3& p, Vec3& onMesh) const {
    if (!query) return 0;
    dtPolyRef ref = 0;
    const float nearBox[3] = {2.0f, 4.0f, 2.0f};
    query->findNearestPoly(F(p), nearBox, &filter, &ref, &onMesh.x);
    if (ref) return ref;
    float wholeMesh[3];
    for (int i = 0; i < 3; ++i)
      wholeMesh[i] = std::max(std::fabs(F(p)[i] - boundsMin[i]), std::fabs(F(p)[i] - boundsMax[i])) + 1.0f;
    query->findNearestPoly(F(p), wholeMesh, &filter, &ref, &onMesh.x);
    return ref;
  }

  // Corners of the agent's path from where it stands to its end; the count, 0 without a path.
  int StraightPath(const dtCrowdAgent& ag) {
    int n = 0;
    query->findStraightPath(ag.npos, ag.corridor.getTarget(), ag.corridor.getPath(), ag.corridor.getPathCount(),
                            straight, straightFlags, straightRefs, &n, kMaxPath);
    return n;
  }
};

NavigationWorld::NavigationWorld(Scene& scene) : scene_(scene), impl_(std::make_unique<Impl>()) {
  agents_.reserve(512);
}

NavigationWorld::~NavigationWorld() {
  for (PathAgent* a : agents_) {
    a->world_ = nullptr;
    a->crowd_ = a->slot_ = -1;
  }
}

void NavigationWorld::AddGeometryProvider(GeometryProvider provider) {
  Providers().push_back(std::move(provider));
}
void NavigationWorld::ClearGeometryProviders() {
  Providers().clear();
}

bool NavigationWorld::hasMesh() const {
  return impl_->mesh != nullptr;
}

void NavigationWorld::EnsureScanned() {
  if (!scanned_) Scan();
}

bool NavigationWorld::Scan() {
  scanned_ = true;
  NavGeometry geometry;
  std::vector<NavSurface*> surfaces;
  scene_.FindObjectsOfType(surfaces, false);
  for (NavSurface* s : surfaces)
    if (s->enabled()) geometry.AddBox(s->transform().LocalToWorld(), s->center, s->size, s->walkable);
  for (const auto& provider : Providers()) provider(scene_, geometry);

  // The old crowds take their slots with them.
  for (PathAgent* a : agents_) a->crowd_ = a->slot_ = -1;
  impl_->Free();
  debugTriangles_.clear();

  std::string error;
  impl_->mesh = BakeNavMesh(geometry, settings_, error);
  if (!impl_->mesh) {
    Log::Warn("Navigation scan: " + error + "; agents stand still");
    return false;
  }
  const dtMeshTile* tile = static_cast<const dtNavMesh*>(impl_->mesh)->getTile(0);
  dtVcopy(impl_->boundsMin, tile->header->bmin);
  dtVcopy(impl_->boundsMax, tile->header->bmax);
  impl_->query = dtAllocNavMeshQuery();
  // Room for every agent of the scene, shown or waiting hidden in a pool, so that showing them
  // never has to make room; the settings give the least.
  std::vector<PathAgent*> all;
  scene_.FindObjectsOfType(all, true);
  int wanted[2] = {0, 0};
  for (const PathAgent* a : all) ++wanted[a->gameObject().GetComponent<LocalAvoidance>() ? kAvoiding : kPlain];
  const int capacity[2] = {std::max({1, settings_.maxAvoidingAgents, wanted[kAvoiding]}),
                           std::max({1, settings_.maxPlainAgents, wanted[kPlain]})};
  bool ok = impl_->query && dtStatusSucceed(impl_->query->init(impl_->mesh, kQueryNodes));
  for (int c = 0; c < 2 && ok; ++c) {
    impl_->crowds[c] = MakeCrowd(capacity[c]);
    ok = impl_->crowds[c] != nullptr;
  }
  if (!ok) {
    Log::Error("Navigation scan: out of memory for the crowds");
    impl_->Free();
    return false;
  }
  BuildDebugTriangles();
  for (PathAgent* a : agents_) Place(*a, a->transform().position());
  Log::Debug("Navigation scan: " + std::to_string(tile->header->polyCount) + " polygons from " +
             std::to_string(surfaces.size()) + " surfaces");
  return true;
}

bool NavigationWorld::NearestPoint(const Vec3& p, Vec3& onMesh) const {
  return impl_->Nearest(p, onMesh) != 0;
}

// ---- agents ----

void NavigationWorld::Register(PathAgent& agent) {
  agent.world_ = this;
  if (std::find(agents_.begin(), agents_.end(), &agent) == agents_.end()) agents_.push_back(&agent);
  if (impl_->mesh) Place(agent, agent.transform().position());
}

void NavigationWorld::Unregister(PathAgent& agent) {
  RemoveFromCrowd(agent);
  agents_.erase(std::remove(agents_.begin(), agents_.end(), &agent), agents_.end());
  agent.world_ = nullptr;
}

dtCrowd* NavigationWorld::MakeCrowd(int capacity) const {
  dtCrowd* crowd = dtAllocCrowd();
  if (!crowd || !crowd->init(capacity, settings_.maxAgentRadius, impl_->mesh)) {
    dtFreeCrowd(crowd);
    return nullptr;
  }
  ApplyAvoidanceQuality(*crowd, settings_.avoidanceQuality);
  return crowd;
}

// A crowd cannot grow in place: a bigger one takes over its agents, in the order they joined,
// each where it stands and on its way again.
bool NavigationWorld::GrowCrowd(int c) {
  dtCrowd* old = impl_->crowds[c];
  dtCrowd* bigger = MakeCrowd(std::max(16, old->getAgentCount() * 2));
  if (!bigger) return false;
  std::vector<std::pair<PathAgent*, Vec3>> moved;
  for (PathAgent* a : agents_)
    if (a->crowd_ == c && a->slot_ >= 0) moved.emplace_back(a, V(old->getAgent(a->slot_)->npos));
  dtFreeCrowd(old);
  impl_->crowds[c] = bigger;
  for (auto& [a, at] : moved) {
    a->crowd_ = a->slot_ = -1;
    AddToCrowd(*a, at);
    PrepareAgent(*a);
    Plan(*a);
  }
  Log::Debug("Navigation: a crowd grew to " + std::to_string(bigger->getAgentCount()) + " agents");
  return true;
}

void NavigationWorld::AddToCrowd(PathAgent& agent, const Vec3& onMesh) {
  const int c = agent.avoidance_ ? kAvoiding : kPlain;
  dtCrowdAgentParams params{};
  params.radius = 0.1f;
  params.height = 1.0f;
  params.collisionQueryRange = 1.0f;
  params.pathOptimizationRange = 1.0f;
  params.userData = &agent;
  int slot = impl_->crowds[c]->addAgent(F(onMesh), &params);
  if (slot < 0 && GrowCrowd(c)) slot = impl_->crowds[c]->addAgent(F(onMesh), &params);
  if (slot < 0) {
    // Only when memory runs out: a crowd grows to hold every agent.
    Log::Error("Navigation: no memory for a crowd holding the agent of '" + agent.gameObject().name +
               "'; it stands still");
    return;
  }
  agent.crowd_ = c;
  agent.slot_ = slot;
  agent.appliedSpeed_ = -1.0f;  // PrepareAgent sends the real parameters
}

void NavigationWorld::RemoveFromCrowd(PathAgent& agent) {
  if (agent.slot_ >= 0 && impl_->crowds[agent.crowd_]) impl_->crowds[agent.crowd_]->removeAgent(agent.slot_);
  agent.crowd_ = agent.slot_ = -1;
}

void NavigationWorld::Place(PathAgent& agent, const Vec3& near) {
  if (!impl_->mesh) {
    agent.transform().SetPosition(near);
    return;
  }
  RemoveFromCrowd(agent);
  Vec3 onMesh;
  if (!impl_->Nearest(near, onMesh)) {
    Log::Warn("Navigation: '" + agent.gameObject().name + "' is nowhere near the mesh");
    return;
  }
  AddToCrowd(agent, onMesh);
  agent.transform().SetPosition(onMesh);
  // Read back: under a parent the stored value differs from what was set by rounding.
  agent.lastWritten_ = agent.transform().position();
  if (agent.slot_ < 0) return;
  PrepareAgent(agent);
  Plan(agent);
}

void NavigationWorld::SetAvoidance(PathAgent& agent, bool on) {
  if (agent.slot_ < 0 || (agent.crowd_ == kAvoiding) == on) return;
  const Vec3 at = V(impl_->crowds[agent.crowd_]->getAgent(agent.slot_)->npos);
  RemoveFromCrowd(agent);
  AddToCrowd(agent, at);
  if (agent.slot_ < 0) return;
  PrepareAgent(agent);
  Plan(agent);
}

// Plans synchronously, as the crowd itself would after a move request, so that the corridor (and
// with it the remaining distance) is the new path before the call returns.
void NavigationWorld::Plan(PathAgent& agent) {
  if (agent.slot_ < 0) return;
  dtCrowd& crowd = *impl_->crowds[agent.crowd_];
  dtCrowdAgent* ag = crowd.getEditableAgent(agent.slot_);
  const dtPolyRef startRef = ag->corridor.getFirstPoly();
  if (!agent.hasDestination() || !startRef) {
    crowd.resetMoveTarget(agent.slot_);
    return;
  }
  Vec3 end;
  const dtPolyRef endRef = impl_->Nearest(agent.destination_, end);
  int n = 0;
  if (endRef) impl_->query->findPath(startRef, endRef, ag->npos, F(end), &impl_->filter, impl_->path, &n, kMaxPath);
  if (n == 0) {
    crowd.resetMoveTarget(agent.slot_);
    ag->targetState = DT_CROWDAGENT_TARGET_FAILED;
    return;
  }
  // A destination that cannot be reached gives a partial path to the nearest reachable point.
  float target[3];
  dtVcopy(target, F(end));
  const bool partial = impl_->path[n - 1] != endRef;
  if (partial) impl_->query->closestPointOnPoly(impl_->path[n - 1], F(end), target, nullptr);
  ag->corridor.reset(startRef, ag->npos);
  ag->corridor.setCorridor(target, impl_->path, n);
  ag->boundary.reset();
  ag->partial = partial;
  ag->targetRef = endRef;
  dtVcopy(ag->targetPos, F(end));
  ag->targetState = DT_CROWDAGENT_TARGET_VALID;
  ag->targetReplan = false;
  ag->targetReplanTime = 0.0f;
  ag->targetPathqRef = DT_PATHQ_INVALID;
  ag->topologyOptTime = 0.0f;
}

float NavigationWorld::RemainingDistance(const PathAgent& agent) const {
  if (agent.slot_ < 0 || !agent.hasDestination()) return kInfinity;
  const dtCrowdAgent& ag = *impl_->crowds[agent.crowd_]->getAgent(agent.slot_);
  if (!HasTarget(ag)) return kInfinity;
  const int n = impl_->StraightPath(ag);
  if (n == 0) return kInfinity;
  float length = 0.0f;
  for (int i = 1; i < n; ++i) length += dtVdist(&impl_->straight[(i - 1) * 3], &impl_->straight[i * 3]);
  return length;
}

bool NavigationWorld::Reached(const PathAgent& agent) const {
  if (agent.slot_ < 0 || !agent.hasDestination()) return false;
  const dtCrowdAgent& ag = *impl_->crowds[agent.crowd_]->getAgent(agent.slot_);
  // A partial path ends short of the destination: its end is not the destination.
  if (!HasTarget(ag) || ag.corridor.getLastPoly() != ag.targetRef) return false;
  return RemainingDistance(agent) <= agent.endReachedDistance;
}

Vec3 NavigationWorld::Velocity(const PathAgent& agent) const {
  if (agent.slot_ < 0 || !agent.canMove) return {0, 0, 0};
  return V(impl_->crowds[agent.crowd_]->getAgent(agent.slot_)->vel);
}

// Before the crowds step: pick up transforms moved by other code, hand over changed settings, and
// halt agents that must not move. The crowd itself would brake at the agent's acceleration; a
// stopped zombie must stand still at once.
void NavigationWorld::PrepareAgent(PathAgent& agent) {
  if (agent.slot_ < 0) return;
  const Vec3 at = agent.transform().position();
  const Vec3 moved = at - agent.lastWritten_;
  if (glm::dot(moved, moved) > kMovedSq) {
    Place(agent, at);  // prepares the agent again on its new spot
    return;
  }
  dtCrowd& crowd = *impl_->crowds[agent.crowd_];
  dtCrowdAgent* ag = crowd.getEditableAgent(agent.slot_);
  const bool moving = agent.canMove && !agent.isStopped && agent.maxSpeed > 0.0f;
  const float speed = moving ? agent.maxSpeed : 0.0f;
  const bool avoiding = agent.crowd_ == kAvoiding && moving;
  const LocalAvoidance* la = agent.avoidance_.Get();
  const float separation = la ? la->separationWeight : 0.0f;
  if (speed != agent.appliedSpeed_ || agent.acceleration != agent.appliedAcceleration_ ||
      agent.radius != agent.appliedRadius_ || agent.height != agent.appliedHeight_ ||
      separation != agent.appliedSeparation_ || avoiding != agent.appliedAvoiding_) {
    dtCrowdAgentParams p = ag->params;
    p.radius = std::max(agent.radius, 0.01f);
    p.height = std::max(agent.height, 0.01f);
    p.maxAcceleration = agent.acceleration;
    p.maxSpeed = speed;
    // Agents without avoidance look for no neighbours, so nothing pushes them or is pushed by them.
    p.collisionQueryRange = agent.crowd_ == kAvoiding ? p.radius * 8.0f : 0.01f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    if (avoiding) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    p.separationWeight = separation;
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    p.userData = &agent;
    crowd.updateAgentParameters(agent.slot_, &p);
    agent.appliedSpeed_ = speed;
    agent.appliedAcceleration_ = agent.acceleration;
    agent.appliedRadius_ = agent.radius;
    agent.appliedHeight_ = agent.height;
    agent.appliedSeparation_ = separation;
    agent.appliedAvoiding_ = avoiding;
  }
  if (!moving) {
    dtVset(ag->vel, 0, 0, 0);
    dtVset(ag->nvel, 0, 0, 0);
    dtVset(ag->dvel, 0, 0, 0);
  }
  agent.heldPosition_ = V(ag->npos);
}

// After the crowds step: the agent's transform follows it, turning towards its motion.
void NavigationWorld::FinishAgent(PathAgent& agent, float dt) {
  if (agent.slot_ < 0) return;
  dtCrowdAgent* ag = impl_->crowds[agent.crowd_]->getEditableAgent(agent.slot_);
  if (!agent.canMove) {
    // Held where it was, even if a neighbour pushed it.
    if (dtVdistSqr(ag->npos, F(agent.heldPosition_)) > 0.0f) {
      ag->corridor.movePosition(F(agent.heldPosition_), impl_->query, &impl_->filter);
      dtVcopy(ag->npos, ag->corridor.getPos());
    }
    dtVset(ag->vel, 0, 0, 0);
    return;
  }
  const Vec3 at = V(ag->npos);
  Transform& t = agent.transform();
  t.SetPosition(at);
  agent.lastWritten_ = t.position();
  if (agent.enableRotation && agent.rotationSpeed > 0.0f) {
    const Vec3 flat{ag->vel[0], 0.0f, ag->vel[2]};
    if (glm::dot(flat, flat) > kTurnSpeedSq)
      t.SetRotation(math::RotateTowards(t.rotation(), math::LookRotation(flat), agent.rotationSpeed * dt));
  }
}

void NavigationWorld::Navigation(Scene&, float dt) {
  EnsureScanned();
  if (!impl_->mesh) return;
  for (PathAgent* a : agents_) PrepareAgent(*a);
  if (dt <= 0.0f) return;
  for (dtCrowd* c : impl_->crowds) c->update(dt, nullptr);
  for (PathAgent* a : agents_) FinishAgent(*a, dt);
}

// ---- debug drawing ----

void NavigationWorld::BuildDebugTriangles() {
  debugTriangles_.clear();
  const dtNavMesh& mesh = *impl_->mesh;
  for (int t = 0; t < mesh.getMaxTiles(); ++t) {
    const dtMeshTile* tile = mesh.getTile(t);
    if (!tile || !tile->header) continue;
    for (int i = 0; i < tile->header->polyCount; ++i) {
      const dtPoly& poly = tile->polys[i];
      if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
      const dtPolyDetail& pd = tile->detailMeshes[i];
      for (int j = 0; j < pd.triCount; ++j) {
        const unsigned char* tri = &tile->detailTris[(pd.triBase + static_cast<unsigned>(j)) * 4];
        for (int k = 0; k < 3; ++k) {
          const float* v = tri[k] < poly.vertCount ? &tile->verts[poly.verts[tri[k]] * 3]
                                                   : &tile->detailVerts[(pd.vertBase + tri[k] - poly.vertCount) * 3];
          debugTriangles_.push_back(V(v));
        }
      }
    }
  }
}

const std::vector<NavPolyline>& NavigationWorld::DebugPaths() {
  debugPaths_.resize(agents_.size());
  for (size_t i = 0; i < agents_.size(); ++i) {
    std::vector<Vec3>& points = debugPaths_[i].points;
    points.clear();
    const PathAgent& a = *agents_[i];
    if (a.slot_ < 0 || !a.hasDestination()) continue;
    const dtCrowdAgent& ag = *impl_->crowds[a.crowd_]->getAgent(a.slot_);
    if (!HasTarget(ag)) continue;
    const int n = impl_->StraightPath(ag);
    for (int k = 0; k < n; ++k) points.push_back(V(&impl_->straight[k * 3]));
  }
  return debugPaths_;
}

}  // namespace horde
