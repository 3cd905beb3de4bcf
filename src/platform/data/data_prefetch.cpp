#include "platform/data/data_prefetch.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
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
  size_t next = 0;             // the first slot, by size, no worker has looked at
  std::vector<size_t> urgent;  // slots a parsed file names, the next one wanted last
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
    // The build list first: it names the scenes, which name the rest.
    if (auto b = byKey.find("build.json"); b != byKey.end()) urgent.push_back(b->second);
    listed = true;
    changed.notify_all();
  }

  // The files a document names, in about the order a load reaches them: the scenes of the build
  // list; a file's includes, then its template files (and their includes), then the files spliced
  // into its objects. Only an order to read in: the load finds its files itself.
  static void Named(const Json& doc, std::vector<std::string>& out) {
    if (!doc.is_object()) return;
    auto strings = [&out](const Json& list) {
      if (!list.is_array()) return;
      for (const Json& item : list)
        if (item.is_string()) out.push_back(item.get<std::string>());
    };
    if (auto it = doc.find("scenes"); it != doc.end()) strings(*it);
    if (auto it = doc.find("include"); it != doc.end()) strings(*it);
    if (auto it = doc.find("templates"); it != doc.end() && it->is_array())
      for (const Json& t : *it) {
        if (t.is_string()) out.push_back(t.get<std::string>());
        if (t.is_object())
          if (auto inc = t.find("include"); inc != t.end()) strings(*inc);
      }
    if (auto it = doc.find("objects"); it != doc.end()) Splices(*it, out, 0);
  }
  static void Splices(const Json& list, std::vector<std::string>& out, int depth) {
    if (!list.is_array() || depth > 64) return;
    for (const Json& e : list) {
      if (!e.is_object()) continue;
      if (auto inc = e.find("include"); inc != e.end() && inc->is_string() && e.size() == 1)
        out.push_back(inc->get<std::string>());
      else if (auto ch = e.find("children"); ch != e.end())
        Splices(*ch, out, depth + 1);
    }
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
    std::vector<std::string> named;
    if (file) Named(*file->doc, named);
    for (std::string& n : named) n = std::filesystem::path(n).lexically_normal().generic_string();
    lock.lock();
    for (auto n = named.rbegin(); n != named.rend(); ++n)
      if (auto at = byKey.find(*n); at != byKey.end() && slots[at->second].step == Step::Waiting)
        urgent.push_back(at->second);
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

  // A thread's allocations come from a heap of its own that the C library grows a few pages at a
  // time, each step a call into the kernel that holds up every other thread's page faults (the main
  // thread's above all) meanwhile: a worker parsing a share of the data made a few hundred of them.
  // Grown once by about what a worker's documents take, in blocks small enough to come from that
  // heap, it stays grown when they are freed; the last block is kept until the worker ends, so that
  // freeing the others leaves one free run inside the heap instead of shrinking it back at once.
  // The block kept is returned.
  static void* GrowThreadHeap() {
    constexpr size_t kBlock = 96 << 10, kBlocks = 16;
    void* blocks[kBlocks];
    for (void*& b : blocks) {
      b = std::malloc(kBlock);
      if (b) *static_cast<volatile char*>(b) = 0;
    }
    for (size_t i = 0; i + 1 < kBlocks; ++i) std::free(blocks[i]);
    return blocks[kBlocks - 1];
  }

  void Work(bool lister) {
    struct Kept {
      void* block;
      ~Kept() { std::free(block); }
    } kept{GrowThreadHeap()};
    if (lister) List();
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [this] { return listed || stopping; });
    while (!stopping) {
      // What the files read so far name comes first (what a load will soon ask for), then the rest.
      size_t i = slots.size();
      while (!urgent.empty() && i == slots.size()) {
        if (slots[urgent.back()].step == Step::Waiting) i = urgent.back();
        urgent.pop_back();
      }
      if (i == slots.size()) {
        while (next < slots.size() && slots[next].step != Step::Waiting) ++next;
        if (next >= slots.size()) break;
        i = next++;
      }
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
      if (slot.step != data::PrefetchState::Step::Done) return false;
    return true;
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
