/*
 * Walks a JSON tree and a type's registered fields side by side, writing each value straight into
 * the object's memory. LoadAsset checks the file's type, creates the asset and calls FillObject,
 * which looks up the field for a key and passes it to FillValue; that one recurses for structs and
 * lists. The first problem stops the walk, with the slash-joined path to it in `error`. Prepare
 * runs last, on the filled asset.
 */
#pragma once
// Test-only: fills a reflected asset from a JSON file by its registered fields, so the shipped
// controllers can be checked before the data module's loader exists.
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "platform/core/type_info.h"

namespace horde::test {

// Declared ahead because the two functions call each other: objects hold values, and a Struct
// value is an object again.
inline bool FillValue(const FieldInfo& f, void* p, const nlohmann::json& v, const std::string& path,
                      std::string& error);

// Goes by the keys present in the JSON, so a field the file leaves out keeps its default, while a
// key without a registered field is an error. On failure the fields already written stay written.
inline bool FillObject(const TypeInfo& type, void* object, const nlohmann::json& j, const std::string& path,
                       std::string& error, bool topLevel = false) {
  if (!j.is_object()) return error = path + ": expected an object", false;
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (topLevel && (it.key() == "type" || it.key() == "id")) continue;
    const FieldInfo* f = type.FindField(it.key());
    if (!f) return error = path + "/" + it.key() + ": unknown field of " + type.name, false;
    if (!FillValue(*f, f->PtrIn(object), it.value(), path + "/" + it.key(), error)) return false;
  }
  return true;
}

inline bool FillValue(const FieldInfo& f, void* p, const nlohmann::json& v, const std::string& path,
                      std::string& error) {
  auto fail = [&](const char* what) { return error = path + ": expected " + what, false; };
  if (v.is_number()) {
    const double d = v.get<double>();
    // Both bounds are optional and inclusive: with a minimum of 0, 0 passes and -1 fails. Numbers
    // inside a list are tested against the element's field.
    if ((f.min && d < *f.min) || (f.max && d > *f.max)) return fail("a number in the allowed range");
  }
  switch (f.kind) {
    case FieldKind::Bool:
      if (!v.is_boolean()) return fail("true or false");
      *static_cast<bool*>(p) = v.get<bool>();
      return true;
    case FieldKind::Int:
      if (!v.is_number_integer()) return fail("an integer");
      *static_cast<int*>(p) = v.get<int>();
      return true;
    case FieldKind::Float:
      if (!v.is_number()) return fail("a number");
      *static_cast<float*>(p) = v.get<float>();
      return true;
    case FieldKind::String:
      if (!v.is_string()) return fail("a string");
      *static_cast<std::string*>(p) = v.get<std::string>();
      return true;
    case FieldKind::Enum: {
      if (!v.is_string()) return fail("a name");
      // The file holds the name and the object holds the number, stored through an int pointer, so
      // a reflected enum needs int as its underlying type.
      auto value = f.enumInfo->ValueOf(v.get<std::string>());
      if (!value) return fail("a value of the enumeration");
      *static_cast<int*>(p) = *value;
      return true;
    }
    case FieldKind::Vec3:
    case FieldKind::Quat: {
      if (!v.is_array() || v.size() != 3) return fail("[x, y, z]");
      Vec3 x{v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
      if (f.kind == FieldKind::Vec3)
        *static_cast<Vec3*>(p) = x;
      else
        *static_cast<Quat*>(p) = math::Euler(x);
      return true;
    }
    case FieldKind::Struct:
      return FillObject(*f.targetType, p, v, path, error);
    case FieldKind::List:
      if (!v.is_array()) return fail("a list");
      f.list.resize(p, v.size());
      for (size_t i = 0; i < v.size(); ++i)
        if (!FillValue(*f.element, f.list.at(p, i), v[i], path + "/" + std::to_string(i), error)) return false;
      return true;
    default:
      return fail("a kind this checker does not read");
  }
}

// Loads and prepares an asset of type T from a file; null with the message in `error`.
template <class T>
std::unique_ptr<T> LoadAsset(const std::string& file, std::string& error) {
  std::ifstream in(file);
  if (!in) return error = file + ": cannot open", nullptr;
  // The last argument turns off exceptions, so bad syntax comes back as a discarded value to test
  // for.
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (j.is_discarded()) return error = file + ": malformed JSON", nullptr;
  if (j.value("type", "") != T::StaticType().name) return error = file + ": not a " + T::StaticType().name, nullptr;
  auto asset = std::make_unique<T>();
  asset->id = j.value("id", "");
  if (!FillObject(T::StaticType(), asset.get(), j, file, error, true)) return nullptr;
  std::string message;
  if (!asset->Prepare(message)) return error = file + ": " + message, nullptr;
  return asset;
}

}  // namespace horde::test
