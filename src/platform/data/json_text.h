#pragma once
// Private to the data module: parsing JSON text into a document that keeps the file's key order,
// and the pieces used to talk about a value in an error message.
#include <cstddef>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace horde::data {

using Json = nlohmann::ordered_json;

// A data file's text and the document parsed from it, as read ahead of a load (data_prefetch.h).
struct PrefetchedFile {
  std::string text;
  std::shared_ptr<const Json> doc;
};

// Arrays and objects nested deeper than this are refused: nothing the game reads comes near it, and
// every later walk over a document (copies, dumps, the loader) may then recurse without a care.
inline constexpr size_t kMaxJsonDepth = 256;

// The largest data file read (the biggest shipped one is under 100 KB).
inline constexpr size_t kMaxDataFileBytes = 16u << 20;

// The key a data file may use to name its JSON Schema (`horde --schema`); the loader ignores it.
inline constexpr const char* kSchemaKey = "$schema";

// Parses without letting an exception out, in time linear in the text's size. On failure `where`
// is "line L, column C" (or, for a key written twice, the JSON pointer of the second one).
bool ParseJson(std::string_view text, Json& out, std::string& where, std::string& message);

// The 1-based line of each JSON pointer in `pointers` that names a value in `text` (a key's value, an
// array item or the whole document ""); pointers that name nothing are left out.
std::unordered_map<std::string, int> LinesOf(std::string_view text, const std::unordered_set<std::string>& pointers);

// Reads a whole regular file of at most kMaxDataFileBytes. False with `error` saying why ("missing
// file", "not a regular file", "is N bytes ...").
bool ReadDataFile(const std::string& path, std::string& out, std::string& error);
// The same, answering only whether it worked.
bool ReadTextFile(const std::string& path, std::string& out);

// A short description of a value for "got ..." (scalars verbatim, containers by size).
std::string DescribeValue(const Json& v);

// Appends a key or an index to a JSON pointer (escaping '~' and '/').
void AppendKey(std::string& pointer, std::string_view key);
void AppendIndex(std::string& pointer, size_t index);

// Restores a pointer string to its length at construction.
class PointerScope {
 public:
  PointerScope(std::string& pointer, std::string_view key) : p_(pointer), n_(pointer.size()) { AppendKey(p_, key); }
  PointerScope(std::string& pointer, size_t index) : p_(pointer), n_(pointer.size()) { AppendIndex(p_, index); }
  ~PointerScope() { p_.resize(n_); }
  PointerScope(const PointerScope&) = delete;
  PointerScope& operator=(const PointerScope&) = delete;

 private:
  std::string& p_;
  size_t n_;
};

}  // namespace horde::data
