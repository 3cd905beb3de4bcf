#include "platform/core/derived_cache.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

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

struct State {
  std::string directory;
  long long loads = 0, stores = 0;
};
State& S() {
  static State s;
  return s;
}

uint64_t Checksum(const unsigned char* inputs, size_t inputsSize, const unsigned char* data, size_t dataSize) {
  return DerivedCache::Hash(data, dataSize, DerivedCache::Hash(inputs, inputsSize));
}

}  // namespace

void DerivedCache::SetDirectory(std::string directory) {
  S().directory = std::move(directory);
  S().loads = S().stores = 0;
}
const std::string& DerivedCache::directory() {
  return S().directory;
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
long long DerivedCache::loads() {
  return S().loads;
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
  char name[32];
  std::snprintf(name, sizeof name, "-%016llx.bin", static_cast<unsigned long long>(Hash(inputs.data(), inputs.size())));
  return (fs::path(directory()) / (std::string(kind) + name)).string();
}

bool DerivedCache::Load(std::string_view kind, const std::vector<unsigned char>& inputs,
                        std::vector<unsigned char>& out) {
  if (!enabled()) return false;
  std::ifstream in(PathOf(kind, inputs), std::ios::binary);
  if (!in) return false;
  Header h{};
  if (!in.read(reinterpret_cast<char*>(&h), sizeof h) || std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 ||
      h.format != kFormat || h.inputsSize != inputs.size() || h.dataSize > (uint64_t{1} << 32))
    return false;
  std::vector<unsigned char> stored(inputs.size());
  if (!in.read(reinterpret_cast<char*>(stored.data()), static_cast<std::streamsize>(stored.size())) || stored != inputs)
    return false;  // another entry's hash, or the same inputs no longer
  out.resize(static_cast<size_t>(h.dataSize));
  if (!in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size())) ||
      Checksum(inputs.data(), inputs.size(), out.data(), out.size()) != h.checksum) {
    out.clear();
    return false;  // cut short or damaged
  }
  ++S().loads;
  return true;
}

void DerivedCache::Store(std::string_view kind, const std::vector<unsigned char>& inputs, const void* data,
                         size_t size) {
  if (!enabled()) return;
  std::error_code ec;
  fs::create_directories(directory(), ec);
  const std::string path = PathOf(kind, inputs);
  // One launch's own temporary name: launches running at once never write into each other's.
  const std::string temp = path + "." + std::to_string(::getpid()) + ".part";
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
