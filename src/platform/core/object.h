#pragma once
// Base of everything in a scene that can be destroyed, and the handle that reads null once it is gone.
#include <cstddef>
#include <memory>

#include "platform/core/assert.h"
#include "platform/core/block_pool.h"

namespace horde {

struct LifeToken {
  bool alive = true;
};

class Object {
 public:
  // Every object and component carries a life token, and a level builds thousands of them: the
  // tokens (with their shared counts) come from recycled blocks kept between levels instead of one
  // heap allocation each.
  Object() : token_(std::allocate_shared<LifeToken>(PoolAllocator<LifeToken>{})) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() { token_->alive = false; }

  const std::shared_ptr<LifeToken>& Token() const { return token_; }
  // True once Destroy() has queued this object; it goes at the end of the frame.
  bool IsPendingDestroy() const { return pendingDestroy_; }

 protected:
  friend class Scene;
  bool pendingDestroy_ = false;

 private:
  std::shared_ptr<LifeToken> token_;
};

// A reference to something that can be destroyed: Get() answers null once it is gone.
template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* p) : ptr_(p), token_(p ? p->Token() : nullptr) {}

  T* Get() const { return token_ && token_->alive ? ptr_ : nullptr; }
  T* operator->() const {
    T* p = Get();
    HORDE_ASSERT(p, "a handle is dereferenced only while its object lives (test it first)");
    return p;
  }
  T& operator*() const {
    T* p = Get();
    HORDE_ASSERT(p, "a handle is dereferenced only while its object lives (test it first)");
    return *p;
  }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Handle& o) const { return Get() == o.Get(); }
  bool operator==(const T* p) const { return Get() == p; }
  void Reset() {
    ptr_ = nullptr;
    token_.reset();
  }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<LifeToken> token_;
};

}  // namespace horde
