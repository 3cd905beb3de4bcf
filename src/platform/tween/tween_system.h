#pragma once
// Runs the scene's tweens in the Tweens phase. Records are pooled: a finished tween's record is
// reused, so starting tweens in steady play allocates nothing once the pool has grown to the
// largest number running at a time.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/frame_system.h"
#include "platform/core/game_object.h"
#include "platform/tween/tween.h"

namespace horde {

class TweenSystem : public FrameSystem {
 public:
  explicit TweenSystem(Scene& scene);
  void Tweens(Scene& scene, float dt, float unscaledDt) override;

  TweenHandle StartMove(Transform& target, const Vec3& to, float duration, bool local);
  TweenHandle StartScale(Transform& target, const Vec3& to, float duration);
  TweenHandle StartJump(Transform& target, const Vec3& to, float height, int jumps, float duration);
  TweenHandle StartFloat(std::function<float()> getter, std::function<void(float)> setter, float to, float duration,
                         GameObject* owner);
  int KillAll(GameObject& target, bool complete);
  size_t activeCount() const;
  size_t poolSize() const { return records_.size(); }

 private:
  friend class TweenHandle;
  enum class Kind { Move, LocalMove, Scale, Jump, Float };
  struct Record {
    uint32_t generation = 0;
    bool active = false;
    Kind kind = Kind::Move;
    Handle<GameObject> target;
    bool hasTarget = false;
    Vec3 from{0.0f}, to{0.0f};
    float fromValue = 0.0f, toValue = 0.0f;
    float height = 0.0f;
    int jumps = 1;
    float duration = 0.0f;
    float elapsed = 0.0f;
    bool unscaled = false;
    std::function<float()> getter;
    std::function<void(float)> setter;
    std::function<void()> onComplete;
  };
  struct Entry {
    uint32_t index;
    uint32_t generation;
  };

  Record* Find(uint32_t index, uint32_t generation);
  TweenHandle Begin(Kind kind, GameObject* target, float duration, Record*& out);
  void Apply(Record& r, float t);
  void Finish(uint32_t index, bool complete);
  void Release(Record& r, uint32_t index);

  std::shared_ptr<LifeToken> alive_;
  std::vector<Record> records_;
  std::vector<uint32_t> free_;
  std::vector<Entry> active_;
};

}  // namespace horde
