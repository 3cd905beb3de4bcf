#pragma once
// Private to the data module: parsing JSON text into a document that keeps the file's key order,
// and the pieces used to talk about a value in an error message.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace horde::data {

using Json = nlohmann::ordered_json;

// The key a data file may use to name its JSON Schema (`horde --schema`); the loader ignores it.
inline constexpr const char* kSchemaKey = "$schema";

// Parses without letting an exception out; on failure `where` is "line L, column C".
bool ParseJson(std::string_view text, Json& out, std::string& where, std::string& message);

// Reads a whole file; false when it cannot be opened.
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
