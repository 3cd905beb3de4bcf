#pragma once
// A cache on disk of data the game makes from its own inputs at start-up (synthesised sounds,
// baked navigation meshes), so that a later launch reads them instead of making them again. It is
// off until a directory is set (the program sets the user's cache directory; tests and benchmarks
// choose their own). Every entry keeps a copy of the inputs it was made from and a checksum of its
// data: an entry whose inputs differ from the caller's, or that is short, damaged or of another
// format, is never used, and the caller makes the data again and stores it over the bad entry.
//
// The build fills a second, read-only directory with the same entries for the shipped data (the
// installed game carries it beside its assets), so that even the first launch of a fresh install
// reads what it would otherwise make. It is read first and never written: an entry there that
// cannot be trusted is passed over like any other, and what the caller makes instead goes to the
// user's directory.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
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
  // The read-only directory the build filled (empty: none).
  static void SetShippedDirectory(std::string directory);
  static const std::string& shippedDirectory();
  // Whether Load can find anything at all (either directory is set).
  static bool enabled();
  // Where the program keeps it: HORDE_CACHE_DIR when set (empty: no cache), else the user's cache
  // directory ($XDG_CACHE_HOME/horde, or ~/.cache/horde); empty when there is none.
  static std::string DefaultDirectory();
  // Where the build's entries for the data in `assetRoot` are: HORDE_SHIPPED_CACHE when set (empty:
  // none), else the folder `cache` beside that data folder (share/horde/cache when installed, the
  // build folder's own `cache` beside the `assets` link it makes).
  static std::string DefaultShippedDirectory(const std::string& assetRoot);

  // The data stored under `kind` for exactly these inputs, into `out`, from the shipped directory
  // or else the user's; false when neither holds one that can be trusted (or the cache is off).
  static bool Load(std::string_view kind, const std::vector<unsigned char>& inputs, std::vector<unsigned char>& out);
  // The same, the data read straight to where `place` puts an entry of that many bytes (null: not a
  // size the caller can take, so no entry). When false, whatever `place` gave may hold anything.
  static bool Load(std::string_view kind, const std::vector<unsigned char>& inputs,
                   const std::function<void*(size_t)>& place);
  // Stores `data` for these inputs; failures to write only cost the next launch the time to make
  // the data again.
  static void Store(std::string_view kind, const std::vector<unsigned char>& inputs, const void* data, size_t size);

  // A 64-bit hash of bytes, for names and checksums.
  static uint64_t Hash(const void* data, size_t size, uint64_t seed = 0xcbf29ce484222325ull);

  // The file an entry of these inputs lives in, in the user's directory or in `dir`.
  static std::string PathOf(std::string_view kind, const std::vector<unsigned char>& inputs);
  static std::string PathOf(std::string_view kind, const std::vector<unsigned char>& inputs, const std::string& dir);

  // Since a directory was last set, for tests and benchmarks: entries read (of them, from the
  // shipped directory), entries found but not trusted (other inputs, short, damaged), loads that
  // found nothing to use, entries written.
  static long long loads();
  static long long shippedLoads();
  static long long rejected();
  static long long misses();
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
