#include "platform/core/derived_cache.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/core/log.h"

namespace horde {

namespace {

namespace fs = std::filesystem;

// File layout: magic, format version, inputs size, data size, checksum of inputs and data, then
// the inputs and the data.
constexpr char kMagic[8] = {'H', 'O', 'R', 'D', 'E', 'D', 'C', '1'};
constexpr uint32_t kFormat = 1;
struct Header {
  char magic[8];
  uint32_t format;
  uint32_t reserved;
  uint64_t inputsSize;
  uint64_t dataSize;
  uint64_t checksum;
};

// The directories are set between loads; the counts move while a load prepares its sounds on
// several threads at once.
struct State {
  std::string directory, shipped;
  std::atomic<long long> loads = 0, shippedLoads = 0, rejected = 0, misses = 0, stores = 0;
  std::atomic<unsigned> writes = 0;  // of this process, naming their temporary files apart
};
State& S() {
  static State s;
  return s;
}

uint64_t Checksum(const unsigned char* inputs, size_t inputsSize, const unsigned char* data, size_t dataSize) {
  return DerivedCache::Hash(data, dataSize, DerivedCache::Hash(inputs, inputsSize));
}

void ResetCounts() {
  for (std::atomic<long long>* n : {&S().loads, &S().shippedLoads, &S().rejected, &S().misses, &S().stores}) *n = 0;
}

// The entry of these inputs in `dir`, its data read to where `place` puts it: 1 read and trusted,
// 0 no such file, -1 a file not to trust.
int LoadFrom(const std::string& dir, std::string_view kind, const std::vector<unsigned char>& inputs,
             const std::function<void*(size_t)>& place) {
  std::ifstream in(DerivedCache::PathOf(kind, inputs, dir), std::ios::binary);
  if (!in) return 0;
  Header h{};
  if (!in.read(reinterpret_cast<char*>(&h), sizeof h) || std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 ||
      h.format != kFormat || h.inputsSize != inputs.size() || h.dataSize > (uint64_t{1} << 32))
    return -1;
  std::vector<unsigned char> stored(inputs.size());
  if (!in.read(reinterpret_cast<char*>(stored.data()), static_cast<std::streamsize>(stored.size())) || stored != inputs)
    return -1;  // another entry's hash, or the same inputs no longer
  const auto size = static_cast<size_t>(h.dataSize);
  auto* to = static_cast<unsigned char*>(place(size));
  if (!to && size > 0) return -1;  // not a size the caller can use
  if (!in.read(reinterpret_cast<char*>(to), static_cast<std::streamsize>(size)) || in.peek() != EOF ||
      Checksum(inputs.data(), inputs.size(), to, size) != h.checksum)
    return -1;  // cut short, too long or damaged
  return 1;
}

}  // namespace

void DerivedCache::SetDirectory(std::string directory) {
  S().directory = std::move(directory);
  ResetCounts();
}
const std::string& DerivedCache::directory() {
  return S().directory;
}
void DerivedCache::SetShippedDirectory(std::string directory) {
  S().shipped = std::move(directory);
  ResetCounts();
}
const std::string& DerivedCache::shippedDirectory() {
  return S().shipped;
}
bool DerivedCache::enabled() {
  return !S().directory.empty() || !S().shipped.empty();
}

std::string DerivedCache::DefaultDirectory() {
  if (const char* chosen = std::getenv("HORDE_CACHE_DIR")) return chosen;
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  // The base-directory rules say a relative value is to be ignored.
  if (xdg && xdg[0] == '/') return (fs::path(xdg) / "horde").string();
  const char* home = std::getenv("HOME");
  if (home && home[0] != '\0') return (fs::path(home) / ".cache" / "horde").string();
  return "";
}
std::string DerivedCache::DefaultShippedDirectory(const std::string& assetRoot) {
  if (const char* chosen = std::getenv("HORDE_SHIPPED_CACHE")) return chosen;
  if (assetRoot.empty()) return "";
  // Beside the folder as named, not as resolved: the build folder's `assets` is a link into the
  // sources, and its cache is the build's own.
  fs::path root = fs::path(assetRoot).lexically_normal();
  if (!root.has_filename()) root = root.parent_path();  // a trailing slash
  return (root.parent_path() / "cache").string();
}
long long DerivedCache::loads() {
  return S().loads;
}
long long DerivedCache::shippedLoads() {
  return S().shippedLoads;
}
long long DerivedCache::rejected() {
  return S().rejected;
}
long long DerivedCache::misses() {
  return S().misses;
}
long long DerivedCache::stores() {
  return S().stores;
}

uint64_t DerivedCache::Hash(const void* data, size_t size, uint64_t seed) {
  // Eight bytes at a time (a checksum reads whole cached meshes at every launch), the tail byte
  // by byte, each step mixed with a multiply and shift.
  const auto* p = static_cast<const unsigned char*>(data);
  uint64_t h = seed ^ (size * 0x9E3779B97F4A7C15ull);
  size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    h = (h ^ w) * 0xff51afd7ed558ccdull;
    h ^= h >> 32;
  }
  for (; i < size; ++i) {
    h ^= p[i];
    h *= 0x100000001b3ull;
  }
  return h;
}

std::string DerivedCache::PathOf(std::string_view kind, const std::vector<unsigned char>& inputs) {
  return PathOf(kind, inputs, directory());
}
std::string DerivedCache::PathOf(std::string_view kind, const std::vector<unsigned char>& inputs,
                                 const std::string& dir) {
  char name[32];
  std::snprintf(name, sizeof name, "-%016llx.bin", static_cast<unsigned long long>(Hash(inputs.data(), inputs.size())));
  return (fs::path(dir) / (std::string(kind) + name)).string();
}

bool DerivedCache::Load(std::string_view kind, const std::vector<unsigned char>& inputs,
                        std::vector<unsigned char>& out) {
  const bool got = Load(kind, inputs, [&out](size_t size) -> void* {
    out.resize(size);
    return out.data();
  });
  if (!got) out.clear();
  return got;
}

bool DerivedCache::Load(std::string_view kind, const std::vector<unsigned char>& inputs,
                        const std::function<void*(size_t)>& place) {
  for (const std::string* dir : {&S().shipped, &S().directory}) {
    if (dir->empty()) continue;
    const int got = LoadFrom(*dir, kind, inputs, place);
    if (got < 0) ++S().rejected;
    if (got <= 0) continue;
    ++S().loads;
    if (dir == &S().shipped) ++S().shippedLoads;
    return true;
  }
  if (enabled()) ++S().misses;
  return false;
}

void DerivedCache::Store(std::string_view kind, const std::vector<unsigned char>& inputs, const void* data,
                         size_t size) {
  if (directory().empty()) return;  // never into the shipped directory
  std::error_code ec;
  fs::create_directories(directory(), ec);
  const std::string path = PathOf(kind, inputs);
  // One write's own temporary name: launches running at once, and threads of one, never write into
  // each other's.
  const std::string temp = path + "." + std::to_string(::getpid()) + "-" + std::to_string(S().writes++) + ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.format = kFormat;
    h.inputsSize = inputs.size();
    h.dataSize = size;
    h.checksum = Checksum(inputs.data(), inputs.size(), static_cast<const unsigned char*>(data), size);
    out.write(reinterpret_cast<const char*>(&h), sizeof h);
    out.write(reinterpret_cast<const char*>(inputs.data()), static_cast<std::streamsize>(inputs.size()));
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) {
      out.close();
      fs::remove(temp, ec);
      Log::Debug("DerivedCache: cannot write " + temp);
      return;
    }
  }
  // Whole or not at all: a reader never sees half an entry.
  fs::rename(temp, path, ec);
  if (ec) {
    fs::remove(temp, ec);
    return;
  }
  ++S().stores;
}

}  // namespace horde
