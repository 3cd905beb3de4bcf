#pragma once
// A cache on disk of data the game makes from its own inputs at start-up (synthesised sounds,
// baked navigation meshes), so that a later launch reads them instead of making them again. It is
// off until a directory is set (the program sets the user's cache directory; tests and benchmarks
// choose their own). Every entry keeps a copy of the inputs it was made from and a checksum of its
// data: an entry whose inputs differ from the caller's, or that is short, damaged or of another
// format, is never used, and the caller makes the data again and stores it over the bad entry.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace horde {

class DerivedCache {
 public:
  // Turns the cache on in `directory` (made when first written); an empty path turns it off.
  static void SetDirectory(std::string directory);
  static const std::string& directory();
  static bool enabled() { return !directory().empty(); }
  // Where the program keeps it: HORDE_CACHE_DIR when set (empty: no cache), else the user's cache
  // directory ($XDG_CACHE_HOME/horde, or ~/.cache/horde); empty when there is none.
  static std::string DefaultDirectory();

  // The data stored under `kind` for exactly these inputs, into `out`; false when there is none
  // that can be trusted (or the cache is off).
  static bool Load(std::string_view kind, const std::vector<unsigned char>& inputs, std::vector<unsigned char>& out);
  // Stores `data` for these inputs; failures to write only cost the next launch the time to make
  // the data again.
  static void Store(std::string_view kind, const std::vector<unsigned char>& inputs, const void* data, size_t size);

  // A 64-bit hash of bytes, for names and checksums.
  static uint64_t Hash(const void* data, size_t size, uint64_t seed = 0xcbf29ce484222325ull);

  // The file an entry of these inputs lives in.
  static std::string PathOf(std::string_view kind, const std::vector<unsigned char>& inputs);

  // Entries read and written since the directory was set, for tests and benchmarks.
  static long long loads();
  static long long stores();
};

// Appends the bytes of trivially copyable values to a key buffer.
template <class T>
void AppendBytes(std::vector<unsigned char>& to, const T& value) {
  static_assert(std::is_trivially_copyable_v<T>);
  const size_t at = to.size();
  to.resize(at + sizeof(T));
  std::memcpy(to.data() + at, &value, sizeof(T));
}
inline void AppendBytes(std::vector<unsigned char>& to, const void* data, size_t size) {
  const size_t at = to.size();
  to.resize(at + size);
  if (size > 0) std::memcpy(to.data() + at, data, size);
}

}  // namespace horde
