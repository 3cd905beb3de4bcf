#pragma once
// Writes objects and assets back in the scene-data format the loader reads (see assets/README.md),
// so data made or changed in code can be saved and loaded again. Template instances are written
// out as the objects they made.
#include <string>

#include "platform/core/asset_database.h"
#include "platform/core/scene.h"

namespace horde {

// {"objects": [...]} with every root of the scene; references are paths from the scene root.
std::string WriteSceneJson(const Scene& scene);
// A template object {"id": ..., "name": ..., ...}; references inside it are relative to `root`.
std::string WriteTemplateJson(const GameObject& root, const std::string& id);
// {"type": ..., "id": ..., fields}.
std::string WriteAssetJson(const Asset& asset);
// One field's value as scene data writes it (references as paths from the scene root).
std::string WriteFieldValueJson(const FieldInfo& field, const void* value);

}  // namespace horde
