#pragma once
// What scene data can name, written for people and for editors: a Markdown reference of every
// registered component and data type (fields, kinds, ranges, defaults, meanings) and a JSON Schema
// of the data files. Both are made from the reflection, so they cannot drift from the code.
#include <map>
#include <string>

namespace horde {

// One-line meanings by type name ("EnemyControl") and by field ("EnemyControl.MaxHP"); they live
// in a file a designer can edit, since the reflection knows a field's kind but not its purpose.
using TypeMeanings = std::map<std::string, std::string>;

// Reads the meanings file (a JSON object of strings). False with a message on a bad file.
bool LoadTypeMeanings(const std::string& path, TypeMeanings& out, std::string& error);

// The Markdown reference of every registered type.
std::string WriteComponentReference(const TypeMeanings& meanings);

// The JSON Schema (draft-07) that scene, template and asset files follow.
std::string WriteSceneDataSchema(const TypeMeanings& meanings);

// Component and data types without a meaning in `meanings`, one name a line (empty when none).
std::string TypesWithoutMeaning(const TypeMeanings& meanings);

}  // namespace horde
