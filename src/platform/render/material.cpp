#include "platform/render/material.h"

namespace horde {

HORDE_DEFINE_STRUCT(Material)
void Material::Describe(TypeBuilder<Material>& b) {
  b.Field("color", &Material::color).Field("emission", &Material::emission).Field("unlit", &Material::unlit);
}

}  // namespace horde
