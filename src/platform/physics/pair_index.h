#pragma once
// Private to the physics module. Where each touching pair sits in the world's pair list, by pair
// key: a step finds the pair of each of its hundreds of touches here instead of sorting them all,
// and only pairs that begin or end this step are sorted (for the order of their events).
// Open addressing with linear probing; removed keys leave a marker until the next rebuild.
#include <cstdint>
#include <vector>

namespace horde::physics_detail {

class PairIndex {
 public:
  static constexpr uint32_t kNone = ~0u;

  template <class Pairs>
  void Rebuild(const Pairs& pairs) {
    size_t want = 16;
    while (want < 4 * pairs.size()) want *= 2;
    if (slots_.size() < want) slots_.resize(want);
    mask_ = slots_.size() - 1;
    for (Slot& s : slots_) s = Slot{};
    used_ = 0;
    for (size_t i = 0; i < pairs.size(); ++i) Insert(pairs[i].key, static_cast<uint32_t>(i));
  }

  // Room for a table of `pairs` pairs, so that a rebuild up to that many never allocates.
  void Reserve(size_t pairs) {
    size_t want = 16;
    while (want < 4 * pairs) want *= 2;
    slots_.reserve(want);
  }

  // Whether a rebuild is due: the table has grown too full, counting removed keys' markers.
  bool Crowded() const { return 2 * (used_ + 1) > slots_.size(); }

  uint32_t Find(uint64_t key) const {
    if (slots_.empty()) return kNone;
    for (size_t h = Hash(key);; h = (h + 1) & mask_) {
      const Slot& s = slots_[h];
      if (s.key == key) return s.index;
      if (s.key == kEmpty) return kNone;
    }
  }

  // The key must not be in the table; call Crowded() first.
  void Insert(uint64_t key, uint32_t index) {
    size_t h = Hash(key);
    while (slots_[h].key != kEmpty && slots_[h].key != kRemoved) h = (h + 1) & mask_;
    if (slots_[h].key == kEmpty) ++used_;
    slots_[h] = {key, index};
  }

  void Move(uint64_t key, uint32_t index) {
    if (Slot* s = SlotOf(key)) s->index = index;
  }

  void Erase(uint64_t key) {
    if (Slot* s = SlotOf(key)) s->key = kRemoved;
  }

 private:
  // Keys are never 0 (collider ids start at 1) nor all ones (the two ids of a key differ).
  static constexpr uint64_t kEmpty = 0;
  static constexpr uint64_t kRemoved = ~uint64_t{0};
  struct Slot {
    uint64_t key = kEmpty;
    uint32_t index = 0;
  };
  size_t Hash(uint64_t key) const { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask_; }
  Slot* SlotOf(uint64_t key) {
    if (slots_.empty()) return nullptr;
    for (size_t h = Hash(key);; h = (h + 1) & mask_) {
      Slot& s = slots_[h];
      if (s.key == key) return &s;
      if (s.key == kEmpty) return nullptr;
    }
  }

  std::vector<Slot> slots_;
  size_t mask_ = 0;
  size_t used_ = 0;  // slots holding a key or a removed key's marker
};

}  // namespace horde::physics_detail
