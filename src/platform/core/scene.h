#pragma once
// One loaded scene: the object tree, the per-frame lists (updates, pending starts, routines,
// delayed calls, deferred destroys) and the scene's own systems (physics world, navigation, ...).
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/frame_system.h"
#include "platform/core/game_object.h"

namespace horde {

class Engine;

namespace scene_detail {
size_t NewSystemSlot();
// A small number per system type, for the scene's quick lookup.
template <class T>
size_t SystemSlot() {
  static const size_t slot = NewSystemSlot();
  return slot;
}
}  // namespace scene_detail

class Scene {
 public:
  Scene(Engine* engine, std::string name, int buildIndex);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  Engine* engine() const { return engine_; }
  // True once loading has finished and hooks run as objects wake.
  bool isLive() const { return live_; }

  // A new empty active object at the root or under parent.
  GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
  // Copies an object tree (a template's prototype or a live object), fields and internal
  // references included, under parent; the copy keeps the original's active flag.
  GameObject* Instantiate(const GameObject& original, GameObject* parent = nullptr);
  GameObject* Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                          GameObject* parent = nullptr);
  // Queues the object (and what is below it) or one component; gone at the end of the frame.
  void Destroy(GameObject* object);
  void Destroy(Component* component);
  // Keeps a root object when the next scene loads.
  void KeepAcrossLoads(GameObject* root);

  size_t rootCount() const { return roots_.size(); }
  GameObject* root(size_t i) const { return roots_[i].get(); }
  // By path of names from the root, e.g. "Levels/Level 1/Stage 2".
  GameObject* Find(std::string_view path) const;
  GameObject* FindWithTag(std::string_view tag) const;
  void FindAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const;
  template <class T>
  void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const;
  // Visits every object in hierarchy order (over a snapshot of the roots).
  template <class F>
  void ForEachObject(F&& f, bool includeInactive = true) const;

  // The scene's own system of type T (made on first use; T(Scene&) constructible).
  template <class T>
  T& System();
  template <class T>
  T* FindSystem() const;
  const std::vector<FrameSystem*>& systems() const { return systemOrder_; }

  // ---- used by the engine's frame function ----
  void GoLive();  // runs OnCreate/OnEnable for every active object, in hierarchy order
  void RunPendingStarts();
  void RunUpdates();
  void RunLateUpdates();
  void RunRoutines();
  void RunDelayedCalls();
  void FlushDestroys();
  void TearDown();  // disables and destroys everything (scene unload)
  // The same teardown (the same hooks in the same order) in slices of about `seconds` of work;
  // true once nothing is left. A retired scene, no longer run or drawn, is taken down this way over
  // a few frames so that no frame carries the whole of it.
  bool TearDownFor(double seconds);
  // Frees the scene's newest system (a torn-down scene's, one at a time); false when none is left.
  bool ReleaseOneSystem();
  std::vector<std::unique_ptr<GameObject>> TakeKeptRoots();
  void AdoptRoot(std::unique_ptr<GameObject> root);
  // A root kept from the previous scene: adopted, and listed in keptArrivals() while the systems
  // hear the scene loaded (what registers on being shown finds those already shown there).
  void AdoptKeptRoot(std::unique_ptr<GameObject> root);
  const std::vector<GameObject*>& keptArrivals() const { return keptArrivals_; }
  void ForgetKeptArrivals() { keptArrivals_.clear(); }
  void TakeDelayedCallsFrom(Scene& old);

  // ---- used by GameObject and Component ----
  void OnObjectActivated(GameObject& object);
  void OnObjectDeactivated(GameObject& object);
  void OnComponentAdded(Component& c);
  void OnComponentEnabledChanged(Component& c);
  void AttachRoot(std::unique_ptr<GameObject> object);
  std::unique_ptr<GameObject> DetachRoot(GameObject* object);
  RoutineId StartRoutine(Component& owner, Routine routine);
  void StopRoutine(Component& owner, RoutineId id);
  void StopRoutines(Component& owner);
  void AddDelayedCall(Component& owner, std::string_view op, float delay, float rate);
  void CancelDelayedCalls(Component& owner, std::string_view op);  // empty op: all
  bool HasDelayedCall(const Component& owner, std::string_view op) const;
  static Component* CurrentRoutineOwner();

  size_t updateCount() const { return updates_.size(); }

 private:
  void WakeComponent(Component& c);
  void SleepComponent(Component& c);
  // Out of the update list (at the next compaction).
  void DropUpdateSlot(Component& c);
  // Marks an object being taken down: its components leave the routines, the pending starts (the
  // slots nulled; the caller compacts the list) and the update list.
  void MarkDestroyed(GameObject& g);
  void DestroyNow(GameObject* object);
  void DestroyComponentNow(Component* c);
  void ResumeRoutine(size_t index);
  struct RoutineEntry;
  void StopEntry(RoutineEntry& e);

  // Snapshot buffers of one show/hide walk; a walk started from a hook takes the next depth.
  struct Scratch {
    std::vector<GameObject*> objects;
    std::vector<Component*> components;
  };
  class ScratchLease {
   public:
    explicit ScratchLease(Scene& scene);
    ~ScratchLease();
    ScratchLease(const ScratchLease&) = delete;
    ScratchLease& operator=(const ScratchLease&) = delete;
    std::vector<GameObject*>& objects() { return scene_.scratch_[depth_].objects; }
    // The components of g as they are now, in this depth's buffer.
    std::vector<Component*>& TakeComponents(GameObject& g);

   private:
    Scene& scene_;
    size_t depth_;
  };

  struct RoutineEntry {
    Component* owner = nullptr;
    std::shared_ptr<LifeToken> ownerToken;
    Routine::Handle handle;
    long long id = 0;
  };
  struct DelayedCall {
    Handle<Component> target;
    const OperationFn* op = nullptr;
    // The operation's name as its type registered it (lives as long as `op`): scheduling a call
    // copies no string.
    std::string_view name;
    double due = 0;
    float rate = -1;
    long long seq = 0;
  };

  Engine* engine_;
  std::string name_;
  int buildIndex_;
  bool live_ = false;
  bool tearingDown_ = false;
  bool tornDown_ = false;
  bool inTearDownSlice_ = false;
  // Where a teardown in slices stands: the root being taken down, the objects below it in hierarchy
  // order, how far the current stage has got through them.
  enum class DownStage { Begin, Disable, Mark, DestroyHooks, Free };
  struct Dismantle {
    GameObject* root = nullptr;
    std::vector<GameObject*> order;
    std::vector<Component*> components;  // of the object being disabled, as they were
    size_t next = 0;
    DownStage stage = DownStage::Begin;
  };
  Dismantle dismantle_;
  std::vector<std::unique_ptr<GameObject>> roots_;
  std::vector<Component*> updates_;  // nulls are compacted at the end of the frame
  std::vector<Component*> pendingStarts_;
  std::vector<Handle<Component>> pendingStartsScratch_;
  std::vector<RoutineEntry> routines_;
  long long nextRoutineId_ = 1;
  std::vector<DelayedCall> delayed_;
  std::vector<DelayedCall> dueScratch_;
  std::vector<DelayedCall> keptDelayed_;
  long long nextDelayedSeq_ = 1;
  std::vector<Handle<GameObject>> destroyObjects_;
  std::vector<Handle<Component>> destroyComponents_;
  std::vector<GameObject*> destroyOrder_;  // DestroyNow's list of the objects it takes down, kept
  bool updatesDirty_ = false;
  std::unordered_map<std::type_index, std::unique_ptr<FrameSystem>> systems_;
  std::vector<FrameSystem*> systemOrder_;
  std::vector<FrameSystem*> systemBySlot_;  // by SystemSlot<T>(): a component's hooks find theirs at once
  std::vector<GameObject*> keptArrivals_;
  std::deque<Scratch> scratch_;  // a deque: deeper levels grow without moving shallower ones
  size_t scratchDepth_ = 0;
};

template <class T>
T* Scene::FindObjectOfType(bool includeInactive) const {
  T* found = nullptr;
  for (size_t i = 0; i < roots_.size() && !found; ++i) found = roots_[i]->GetComponentInChildren<T>(includeInactive);
  return found;
}

template <class T>
void Scene::FindObjectsOfType(std::vector<T*>& out, bool includeInactive) const {
  for (size_t i = 0; i < roots_.size(); ++i) roots_[i]->GetComponentsInChildren<T>(out, includeInactive);
}

template <class F>
void Scene::ForEachObject(F&& f, bool includeInactive) const {
  std::vector<GameObject*> snapshot;
  snapshot.reserve(roots_.size());
  for (auto& r : roots_) snapshot.push_back(r.get());
  for (GameObject* r : snapshot)
    r->VisitPreOrder(
        [&](const GameObject& g) {
          f(const_cast<GameObject&>(g));
          return true;
        },
        includeInactive);
}

template <class T>
T& Scene::System() {
  const size_t slot = scene_detail::SystemSlot<T>();
  if (slot < systemBySlot_.size() && systemBySlot_[slot]) return static_cast<T&>(*systemBySlot_[slot]);
  if (systemBySlot_.size() <= slot) systemBySlot_.resize(slot + 1, nullptr);
  auto it = systems_.find(std::type_index(typeid(T)));
  if (it != systems_.end()) return static_cast<T&>(*(systemBySlot_[slot] = it->second.get()));
  auto sys = std::make_unique<T>(*this);
  T& ref = *sys;
  systemOrder_.push_back(sys.get());
  systemBySlot_[slot] = sys.get();
  systems_.emplace(std::type_index(typeid(T)), std::move(sys));
  return ref;
}

template <class T>
T* Scene::FindSystem() const {
  const size_t slot = scene_detail::SystemSlot<T>();
  if (slot < systemBySlot_.size() && systemBySlot_[slot]) return static_cast<T*>(systemBySlot_[slot]);
  auto it = systems_.find(std::type_index(typeid(T)));
  return it == systems_.end() ? nullptr : static_cast<T*>(it->second.get());
}

}  // namespace horde
