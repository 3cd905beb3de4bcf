#include "platform/core/cached_cast.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace horde {
namespace {

struct Base {
  virtual ~Base() = default;
  int base = 1;
};
struct Other {
  virtual ~Other() = default;
  int other = 2;
};
struct Single : Base {};
// Base is not the first part here, so its address and the Other part's differ.
struct Mixed : Other, Base {};
struct MixedMore : Mixed {};
template <int N>
struct Many : Base {};

// The cached answers are the ones dynamic_cast gives, for every kind of object and asked again and
// again (the second time from the table), including the offset of a part that is not the first.
TEST(CachedCast, AnswersAsDynamicCastDoes) {
  Single single;
  Mixed mixed;
  MixedMore more;
  std::vector<Base*> objects{&single, &mixed, &more, nullptr};
  for (int round = 0; round < 3; ++round)
    for (Base* b : objects) {
      SCOPED_TRACE(round);
      EXPECT_EQ(CachedCast<Other>(b), dynamic_cast<Other*>(b));
      EXPECT_EQ(CachedCast<Mixed>(b), dynamic_cast<Mixed*>(b));
      EXPECT_EQ(CachedCast<MixedMore>(b), dynamic_cast<MixedMore*>(b));
      EXPECT_EQ(CachedCast<Single>(b), dynamic_cast<Single*>(b));
      EXPECT_EQ(CachedCast<Base>(b), b);
    }
  ASSERT_NE(CachedCast<Other>(static_cast<Base*>(&mixed)), nullptr);
  EXPECT_EQ(CachedCast<Other>(static_cast<Base*>(&mixed))->other, 2);
}

template <int... N>
std::vector<std::unique_ptr<Base>> MakeMany(std::integer_sequence<int, N...>) {
  std::vector<std::unique_ptr<Base>> out;
  (out.push_back(std::make_unique<Many<N>>()), ...);
  return out;
}

// More concrete classes than the table holds: those without room are still answered rightly.
TEST(CachedCast, MoreClassesThanTheTableHoldsStillAnswerRightly) {
  const auto objects = MakeMany(std::make_integer_sequence<int, 300>{});
  for (int round = 0; round < 2; ++round)
    for (size_t i = 0; i < objects.size(); ++i) {
      Base* b = objects[i].get();
      ASSERT_EQ(CachedCast<Many<7>>(b), i == 7 ? static_cast<Many<7>*>(b) : nullptr) << i;
      ASSERT_EQ(CachedCast<Mixed>(b), nullptr) << i;
    }
}

}  // namespace
}  // namespace horde
