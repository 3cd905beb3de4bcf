/*
 * Describes a Material's fields by name for the reflection system, and declares a range of 0.5 to
 * 16 for rimPower.
 */
#include "platform/render/material.h"

namespace horde {

HORDE_DEFINE_STRUCT(Material)
void Material::Describe(TypeBuilder<Material>& b) {
  b.Field("color", &Material::color)
      .Field("emission", &Material::emission)
      .Field("unlit", &Material::unlit)
      .Field("rim", &Material::rim)
      .Field("rimPower", &Material::rimPower, {.min = 0.5, .max = 16.0});
}

}  // namespace horde
