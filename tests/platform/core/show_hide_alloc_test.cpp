// Showing and hiding pooled objects is what effects, projectiles and coins do every frame: after the
// first cycle it must not touch the heap, also when a hook shows another object from inside the walk.
#include <gtest/gtest.h>

#include "allocation_counter.h"
#include "platform/core/scene.h"
#include "test_world.h"

namespace horde {

// Shows its partner when it is shown and hides it when it is hidden (a nested walk each time).
class PartnerToggle : public Component {
  HORDE_COMPONENT(PartnerToggle, Component)
 public:
  GameObject* partner = nullptr;
  int enables = 0;
  void OnEnable() override {
    ++enables;
    if (partner) partner->SetActive(true);
  }
  void OnDisable() override {
    if (partner) partner->SetActive(false);
  }
};
HORDE_DEFINE_COMPONENT(PartnerToggle)
void PartnerToggle::Describe(TypeBuilder<PartnerToggle>&) {}

namespace {

TEST(ShowHideAllocations, PooledShowAndHideWithNestedWalksAllocateNothingAfterTheFirstCycle) {
  test::TestWorld world;
  GameObject* effect = nullptr;
  PartnerToggle* partnerProbe = nullptr;
  PartnerToggle* childProbe = nullptr;
  world.Start([&](Scene& s) {
    effect = s.CreateObject("Effect");
    GameObject* child = s.CreateObject("Spark", effect);
    childProbe = child->AddComponent<PartnerToggle>();
    GameObject* partner = s.CreateObject("Partner");
    GameObject* grandChild = s.CreateObject("Glow", partner);
    partnerProbe = grandChild->AddComponent<PartnerToggle>();
    childProbe->partner = partner;
    partner->SetActive(false);
    effect->SetActive(false);
  });
  world.Frames(1);
  effect->SetActive(true);  // warm-up: buffers for both nesting depths
  effect->SetActive(false);
  const int enablesBefore = partnerProbe->enables;
  const long long before = test::AllocationCount();
  for (int i = 0; i < 100; ++i) {
    effect->SetActive(true);
    effect->SetActive(false);
  }
  EXPECT_EQ(test::AllocationCount() - before, 0);
  // The nested walk really ran each time: the partner's child was woken with the effect.
  EXPECT_EQ(partnerProbe->enables - enablesBefore, 100);
  EXPECT_FALSE(partnerProbe->gameObject().activeInHierarchy());
}

}  // namespace
}  // namespace horde
