/*
 * Holds a text label's editable fields and ties its place in the render world to being enabled,
 * with the destructor leaving again as a backstop.
 */
#include "platform/render/text_mesh.h"

namespace horde {

HORDE_DEFINE_COMPONENT(TextMesh)
void TextMesh::Describe(TypeBuilder<TextMesh>& b) {
  b.Field("text", &TextMesh::text)
      .Field("color", &TextMesh::color)
      .Field("characterSize", &TextMesh::characterSize, {.min = 0})
      .Field("bold", &TextMesh::bold);
}
void TextMesh::OnEnable() {
  RenderWorld::Join(this);
}
void TextMesh::OnDisable() {
  RenderWorld::Leave(this);
}
TextMesh::~TextMesh() {
  RenderWorld::Leave(this);
}

}  // namespace horde
