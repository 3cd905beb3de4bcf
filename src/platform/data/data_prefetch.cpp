#include "platform/data/data_prefetch.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <unordered_map>
#include <vector>
#ifndef __EMSCRIPTEN__
#include <thread>
#endif

#include "platform/core/log.h"
#include "platform/data/json_text.h"

namespace horde {

namespace data {

struct PrefetchState {
  enum class Step { Waiting, Reading, Done };
  struct Slot {
    std::string key;
    uintmax_t size = 0;
    Step step = Step::Waiting;
    bool handedOver = false;               // what a worker still reading it makes is not wanted
    bool byWorker = false;                 // read ahead, not by the load that asked for it
    std::unique_ptr<PrefetchedFile> file;  // null when done: not readable or not JSON
  };

  std::string dir;
  std::mutex mutex;
  std::condition_variable changed;
  bool listed = false;
  bool stopping = false;
  std::vector<Slot> slots;  // fixed once listed
  std::unordered_map<std::string, size_t> byKey;
  size_t next = 0;  // the first slot no worker has looked at
  int parsed = 0, taken = 0;
#ifndef __EMSCRIPTEN__
  std::vector<std::thread> workers;
#endif

  // Every .json file under the folder, the largest first so that the workers finish together.
  void List() {
    namespace fs = std::filesystem;
    std::vector<Slot> found;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
      std::error_code fileEc;
      if (it->path().extension() != ".json" || !it->is_regular_file(fileEc)) continue;
      Slot s;
      s.key = it->path().lexically_relative(dir).lexically_normal().generic_string();
      s.size = it->file_size(fileEc);
      if (!s.key.empty() && s.key.rfind("..", 0) != 0) found.push_back(std::move(s));
    }
    std::stable_sort(found.begin(), found.end(), [](const Slot& a, const Slot& b) { return a.size > b.size; });
    std::lock_guard<std::mutex> lock(mutex);
    slots = std::move(found);
    for (size_t i = 0; i < slots.size(); ++i) byKey.emplace(slots[i].key, i);
    listed = true;
    changed.notify_all();
  }

  static std::unique_ptr<PrefetchedFile> ReadAndParse(const std::string& path) {
    auto file = std::make_unique<PrefetchedFile>();
    std::string error, where, message;
    if (!ReadDataFile(path, file->text, error)) return nullptr;
    auto doc = std::make_shared<Json>();
    if (!ParseJson(file->text, *doc, where, message)) return nullptr;
    file->doc = std::move(doc);
    return file;
  }

  // Reads slot `i`, which the caller has marked Reading, with the lock released meanwhile.
  void Read(std::unique_lock<std::mutex>& lock, size_t i, bool worker) {
    const std::string path = dir + "/" + slots[i].key;
    lock.unlock();
    std::unique_ptr<PrefetchedFile> file = ReadAndParse(path);
    lock.lock();
    slots[i].step = Step::Done;
    changed.notify_all();
    if (slots[i].handedOver) {
      lock.unlock();
      file.reset();  // the load read it meanwhile
      lock.lock();
      return;
    }
    if (file && worker) ++parsed;
    slots[i].byWorker = worker;
    slots[i].file = std::move(file);
  }

  void Work(bool lister) {
    if (lister) List();
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [this] { return listed || stopping; });
    while (!stopping) {
      while (next < slots.size() && slots[next].step != Step::Waiting) ++next;
      if (next >= slots.size()) break;
      const size_t i = next++;
      slots[i].step = Step::Reading;
      Read(lock, i, true);
    }
  }
};

}  // namespace data

namespace {
unsigned WorkerCount(unsigned asked) {
#ifdef __EMSCRIPTEN__
  (void)asked;
  return 0;
#else
  if (asked > 0) return asked;
  // A handful is enough to hide the parsing behind the rest of a launch; the main thread keeps one core.
  const unsigned cores = std::thread::hardware_concurrency();
  return std::clamp(cores > 1 ? cores - 1 : 1u, 1u, 6u);
#endif
}
}  // namespace

DataPrefetch::DataPrefetch(std::string assetsDir, unsigned threads) : state_(std::make_unique<data::PrefetchState>()) {
  state_->dir = std::move(assetsDir);
  const unsigned count = WorkerCount(threads);
  if (count == 0) {
    state_->listed = true;  // nothing read ahead: every file is the load's own
    return;
  }
#ifndef __EMSCRIPTEN__
  data::PrefetchState* s = state_.get();
  for (unsigned i = 0; i < count; ++i) s->workers.emplace_back([s, i] { s->Work(i == 0); });
#endif
}

DataPrefetch::~DataPrefetch() {
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->stopping = true;
  }
  state_->changed.notify_all();
#ifndef __EMSCRIPTEN__
  for (std::thread& t : state_->workers) t.join();
#endif
}

const std::string& DataPrefetch::assetsDir() const {
  return state_->dir;
}

std::unique_ptr<data::PrefetchedFile> DataPrefetch::Take(const std::string& key, std::string_view textNow) {
  data::PrefetchState& s = *state_;
  std::unique_lock<std::mutex> lock(s.mutex);
  s.changed.wait(lock, [&s] { return s.listed; });
  auto it = s.byKey.find(key);
  if (it == s.byKey.end()) return nullptr;
  const size_t i = it->second;
  data::PrefetchState::Slot& slot = s.slots[i];
  if (slot.handedOver) return nullptr;
  if (slot.step == data::PrefetchState::Step::Waiting) {
    slot.step = data::PrefetchState::Step::Reading;  // no worker has come to it: read it here
    s.Read(lock, i, false);
  }
  // A worker at it is waited for a little; one that does not finish soon (a busy machine may leave it
  // without a core) is not: the load reads the file itself, and what the worker makes is dropped.
  constexpr auto kPatience = std::chrono::microseconds(500);
  if (!s.changed.wait_for(lock, kPatience, [&] { return slot.step == data::PrefetchState::Step::Done; })) {
    slot.handedOver = true;
    return nullptr;
  }
  slot.handedOver = true;
  std::unique_ptr<data::PrefetchedFile> file = std::move(slot.file);
  if (file && file->text != textNow) {
    Log::Debug("data: " + key + " changed after it was read ahead; it is parsed again");
    file.reset();
  }
  if (file && slot.byWorker) ++s.taken;
  return file;
}

void DataPrefetch::WaitUntilRead() {
  data::PrefetchState& s = *state_;
  std::unique_lock<std::mutex> lock(s.mutex);
  s.changed.wait(lock, [&s] {
    if (!s.listed) return false;
    for (const auto& slot : s.slots)
      if (slot.step == data::PrefetchState::Step::Reading) return false;
    return s.next >= s.slots.size() || s.stopping;
  });
}

int DataPrefetch::parsed() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->parsed;
}

int DataPrefetch::taken() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->taken;
}

}  // namespace horde
