/*
 * Answers lookups by name on reflected types and holds the registry of those types. A lookup
 * starts at the class itself and follows the base pointers, so a derived field or operation hides
 * one of the same name in a base. BuildType adds a type to the registry at the end of its first
 * StaticType() call, so Find and All know only the types already built.
 */
#include "platform/core/type_info.h"

#include <map>

#include "platform/core/assert.h"

namespace horde {

// The wording follows how a value is written in data rather than its C++ type, which is why a Quat
// reads as Euler angles.
const char* FieldKindName(FieldKind kind) {
  switch (kind) {
    case FieldKind::Bool:
      return "a boolean";
    case FieldKind::Int:
      return "an integer";
    case FieldKind::Float:
      return "a number";
    case FieldKind::String:
      return "a string";
    case FieldKind::Enum:
      return "an enumeration name";
    case FieldKind::Vec2:
      return "an array of 2 numbers";
    case FieldKind::Vec3:
      return "an array of 3 numbers";
    case FieldKind::Vec4:
      return "an array of 4 numbers";
    case FieldKind::Color:
      return "a colour ([r, g, b] or [r, g, b, a] or \"#rrggbb\")";
    case FieldKind::Quat:
      return "Euler angles in degrees ([x, y, z])";
    case FieldKind::ObjectRef:
      return "an object path";
    case FieldKind::ComponentRef:
      return "a component reference";
    case FieldKind::AssetRef:
      return "an asset id";
    case FieldKind::Struct:
      return "an object";
    case FieldKind::List:
      return "an array";
  }
  return "?";
}

// When two names share a value, the one listed first wins. The pointer refers into this EnumInfo's
// own list.
const std::string* EnumInfo::NameOf(int v) const {
  for (const auto& [n, value] : values)
    if (value == v) return &n;
  return nullptr;
}

std::optional<int> EnumInfo::ValueOf(std::string_view name) const {
  for (const auto& [n, value] : values)
    if (n == name) return value;
  return std::nullopt;
}

const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const auto& f : t->fields)
      if (f.name == fieldName) return &f;
  return nullptr;
}

const OperationFn* TypeInfo::FindOperation(std::string_view opName) const {
  for (const TypeInfo* t = this; t; t = t->base) {
    auto it = t->operations.find(opName);
    if (it != t->operations.end()) return &it->second;
  }
  return nullptr;
}

// Compares addresses, not names, and counts a type as being itself.
bool TypeInfo::IsA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->base)
    if (t == &other) return true;
  return false;
}

// Assigns field by field, bases first, so dst must already be a constructed object; members that
// were not registered keep their values in dst.
void TypeInfo::CopyFields(void* dst, const void* src) const {
  ForEachField([&](const FieldInfo& f) { f.copy(f.PtrIn(dst), f.PtrIn(src)); });
}

namespace {
// Built on first use, so a type registered during static initialisation still finds a ready map.
// The transparent comparison lets Find search by string_view without making a string.
std::map<std::string, TypeInfo*, std::less<>>& Types() {
  static std::map<std::string, TypeInfo*, std::less<>> types;
  return types;
}
}  // namespace

void TypeRegistry::Add(TypeInfo* info) {
  // When the name is already taken, emplace leaves the earlier entry in place.
  auto [it, inserted] = Types().emplace(info->name, info);
  HORDE_ASSERT(inserted, "no two reflected types share one name");
  (void)it;
  (void)inserted;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
  auto it = Types().find(name);
  return it == Types().end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
  std::vector<const TypeInfo*> out;
  // The map is ordered, so the types come out sorted by name.
  for (auto& [n, t] : Types()) out.push_back(t);
  return out;
}

}  // namespace horde
