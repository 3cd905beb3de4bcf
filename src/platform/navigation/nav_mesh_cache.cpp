/*
 * Gives the caller a new mesh for a level's geometry, trying the cheapest source first: tiles in
 * memory, then the disk cache, then a fresh bake. Both caches hold tile bytes rather than meshes,
 * so every successful call builds its own dtNavMesh from them. BakeNavMesh puts a tile in the
 * memory cache only after a mesh was made from it. The entries, their use clock and the counters
 * share one static State without a lock, so calls must not overlap between threads.
 */
#include "platform/navigation/nav_mesh_cache.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/core/derived_cache.h"
#include "platform/core/engine.h"
#include "platform/navigation/nav_mesh_bake.h"

namespace horde {

namespace {

// A hash of the bake's code, set by the build; without it no bake is kept on disk.
#ifdef HORDE_BAKE_CODE_HASH
constexpr char kBakeCode[] = HORDE_BAKE_CODE_HASH;
#else
constexpr char kBakeCode[] = "";
#endif

// The settings a bake reads, in one comparable value.
struct BakeInputs {
  // Key and the disk inputs read this struct as raw bytes, so a new field must leave no padding
  // between members.
  float cellSize, cellHeight, agentHeight, agentRadius, maxClimb, maxSlope;
  int regionMinSize, regionMergeSize;
  float edgeMaxLength, edgeMaxError, detailSampleDistance, detailSampleMaxError;
  bool operator==(const BakeInputs&) const = default;
};
BakeInputs InputsOf(const NavSettings& s) {
  // Filled by position: the order must match the fields of BakeInputs.
  return {s.cellSize,      s.cellHeight,   s.agentHeight,          s.agentRadius,
          s.maxClimb,      s.maxSlope,     s.regionMinSize,        s.regionMergeSize,
          s.edgeMaxLength, s.edgeMaxError, s.detailSampleDistance, s.detailSampleMaxError};
}

struct Entry {
  uint64_t key = 0;
  BakeInputs inputs{};
  NavGeometry geometry;
  std::vector<unsigned char> tile;
  // Clock value at the last Find or Store; the smallest marks the entry to evict.
  unsigned long long used = 0;
};

struct State {
  std::vector<Entry> entries;
  unsigned long long clock = 0;
  long long hits = 0, bakes = 0;
};

State& Cache() {
  static State state;
  return state;
}

// Tests start from an empty cache, as a fresh run does.
const bool kResetRegistered = [] {
  Engine::AddStaticReset([] { NavMeshCache::Clear(); });
  return true;
}();

// FNV-1a over raw bytes.
void Mix(uint64_t& h, const void* data, size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < n; ++i) {
    h ^= p[i];
    h *= 0x100000001b3ull;
  }
}

bool SameGeometry(const NavGeometry& a, const NavGeometry& b) {
  // Vertices are compared bit for bit, so 0.0 and -0.0 count as different, just as they do in the
  // hash.
  return a.indices == b.indices && a.walkable == b.walkable && a.vertices.size() == b.vertices.size() &&
         std::memcmp(a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof(Vec3)) == 0;
}

}  // namespace

uint64_t NavMeshCache::Key(const NavGeometry& g, const NavSettings& s) {
  uint64_t h = 0xcbf29ce484222325ull;
  const BakeInputs inputs = InputsOf(s);
  Mix(h, &inputs, sizeof inputs);
  Mix(h, g.vertices.data(), g.vertices.size() * sizeof(Vec3));
  Mix(h, g.indices.data(), g.indices.size() * sizeof(int));
  // vector<bool> packs its bits and has no data(), so the flags are mixed in one at a time.
  for (bool w : g.walkable) Mix(h, &w, 1);
  return h;
}

const std::vector<unsigned char>* NavMeshCache::Find(const NavGeometry& g, const NavSettings& s) {
  State& c = Cache();
  const uint64_t key = Key(g, s);
  const BakeInputs inputs = InputsOf(s);
  // The key rejects most entries cheaply; the full comparison then rules out a hash collision.
  for (Entry& e : c.entries)
    if (e.key == key && e.inputs == inputs && SameGeometry(e.geometry, g)) {
      e.used = ++c.clock;
      ++c.hits;
      // Points into the entry, so it is valid only until the next Store or Clear.
      return &e.tile;
    }
  return nullptr;
}

void NavMeshCache::Store(const NavGeometry& g, const NavSettings& s, std::vector<unsigned char> tile) {
  State& c = Cache();
  // Evicts before adding: with 32 entries the least recently used goes, leaving 31, and the new
  // one makes 32 again.
  if (c.entries.size() >= kMaxEntries) {
    auto oldest = std::min_element(c.entries.begin(), c.entries.end(),
                                   [](const Entry& a, const Entry& b) { return a.used < b.used; });
    c.entries.erase(oldest);
  }
  Entry e;
  e.key = Key(g, s);
  e.inputs = InputsOf(s);
  e.geometry = g;
  e.tile = std::move(tile);
  e.used = ++c.clock;
  c.entries.push_back(std::move(e));
  ++c.bakes;
}

void NavMeshCache::Clear() {
  State& c = Cache();
  c.entries.clear();
  // The clock runs on, as only the order of its values matters.
  c.hits = c.bakes = 0;
}

size_t NavMeshCache::size() {
  return Cache().entries.size();
}
long long NavMeshCache::hits() {
  return Cache().hits;
}
long long NavMeshCache::bakes() {
  return Cache().bakes;
}

dtNavMesh* BakeNavMesh(const NavGeometry& geometry, const NavSettings& settings, std::string& error) {
  if (const std::vector<unsigned char>* tile = NavMeshCache::Find(geometry, settings))
    return NavMeshFromData(*tile, error);
  // Then the cache on disk, where an earlier launch left its bakes, under the very inputs of the
  // bake (the bake's code, its settings and every triangle).
  std::vector<unsigned char> inputs;
  const bool keep = DerivedCache::enabled() && kBakeCode[0] != '\0';
  if (keep) {
    AppendBytes(inputs, kBakeCode, sizeof kBakeCode);
    AppendBytes(inputs, InputsOf(settings));
    // The count marks where vertex bytes end and index bytes begin.
    AppendBytes(inputs, geometry.vertices.size());
    AppendBytes(inputs, geometry.vertices.data(), geometry.vertices.size() * sizeof(Vec3));
    AppendBytes(inputs, geometry.indices.data(), geometry.indices.size() * sizeof(int));
    for (bool w : geometry.walkable) inputs.push_back(w ? 1 : 0);
  }
  std::vector<unsigned char> tile;
  bool kept = keep && DerivedCache::Load("navmesh", inputs, tile);
  if (!kept && !BakeNavMeshData(geometry, settings, tile, error)) return nullptr;
  dtNavMesh* mesh = NavMeshFromData(tile, error);
  if (!mesh && kept) {
    // Readable but not a mesh this build can load: bake it again, and keep the new bake.
    kept = false;
    if (!BakeNavMeshData(geometry, settings, tile, error)) return nullptr;
    mesh = NavMeshFromData(tile, error);
  }
  if (!mesh) return nullptr;
  // Must come before the move below, which gives the tile's bytes away. A tile that was loaded
  // from disk and worked is not written again.
  if (!kept && keep) DerivedCache::Store("navmesh", inputs, tile.data(), tile.size());
  NavMeshCache::Store(geometry, settings, std::move(tile));
  return mesh;
}

}  // namespace horde
