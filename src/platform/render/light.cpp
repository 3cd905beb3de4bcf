/*
 * Describes the fields of three scene components and keeps each one listed in RenderWorld while it
 * is enabled. Enabling joins the list, and both disabling and destruction leave it. LevelLighting
 * finds the Light and RenderSettings it overwrites through those lists, taking the first of each.
 */
#include "platform/render/light.h"

#include "platform/render/blob_shadow.h"

namespace horde {

HORDE_DEFINE_COMPONENT(Light)
void Light::Describe(TypeBuilder<Light>& b) {
  b.Field("color", &Light::color)
      .Field("intensity", &Light::intensity, {.min = 0})
      .Field("ambientColor", &Light::ambientColor)
      .Field("ambientGroundColor", &Light::ambientGroundColor);
}
void Light::OnEnable() {
  RenderWorld::Join(this);
}
void Light::OnDisable() {
  RenderWorld::Leave(this);
}
// Runs whether or not the light was ever enabled or has already left, so Leave has to accept a
// component that is not listed.
Light::~Light() {
  RenderWorld::Leave(this);
}

HORDE_DEFINE_COMPONENT(RenderSettings)
void RenderSettings::Describe(TypeBuilder<RenderSettings>& b) {
  b.Field("fog", &RenderSettings::fog)
      .Field("fogColor", &RenderSettings::fogColor)
      .Field("fogStart", &RenderSettings::fogStart, {.min = 0})
      .Field("fogEnd", &RenderSettings::fogEnd, {.min = 0})
      .Field("skyTopColor", &RenderSettings::skyTopColor)
      .Field("skyHorizonColor", &RenderSettings::skyHorizonColor);
}
void RenderSettings::OnEnable() {
  RenderWorld::Join(this);
}
void RenderSettings::OnDisable() {
  RenderWorld::Leave(this);
}
RenderSettings::~RenderSettings() {
  RenderWorld::Leave(this);
}

HORDE_DEFINE_COMPONENT(BlobShadow)
void BlobShadow::Describe(TypeBuilder<BlobShadow>& b) {
  // Opacity is limited to 0..1 and radius to zero or more, while height may be negative.
  b.Field("radius", &BlobShadow::radius, {.min = 0})
      .Field("opacity", &BlobShadow::opacity, {.min = 0, .max = 1})
      .Field("height", &BlobShadow::height);
}
void BlobShadow::OnEnable() {
  RenderWorld::Join(this);
}
void BlobShadow::OnDisable() {
  RenderWorld::Leave(this);
}
BlobShadow::~BlobShadow() {
  RenderWorld::Leave(this);
}

}  // namespace horde
