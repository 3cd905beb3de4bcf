#pragma once
// Where counted allocations come from: while started, every allocation counted by
// allocation_counter.h (and any other heap a program points here, through Note) has its call stack
// noted. Notes wait until the program says whether they matter (Keep, for a frame of steady play)
// or not (Drop, for a frame of a level change); Print lists the kept call stacks, most frequent
// first, named by addr2line. For finding what to fix, not for figures: a noted stack costs a few
// microseconds. Include in the one source of an executable that includes allocation_counter.h.
#include <dlfcn.h>
#include <execinfo.h>
#include <link.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "allocation_count.h"

namespace horde::test {

class AllocationSites {
 public:
  static constexpr int kDepth = 24;
  static constexpr int kSkip = 2;  // the hook and operator new

  static void Start() {
    void* warm[4];
    backtrace(warm, 4);  // its first call loads the unwinder, which allocates
    TheState();
    gAllocationHook = &Note;
  }
  static void Stop() { gAllocationHook = nullptr; }
  // Between Start and Stop: notes are taken only while on (around the frames the program measures).
  static void On() { gAllocationHook = &Note; }
  static void Off() { gAllocationHook = nullptr; }

  // Notes the caller's stack. Makes nothing on the heap; stacks past the room are only counted.
  static void Note() {
    thread_local bool inside = false;
    if (inside) return;
    inside = true;
    Stack s;
    s.depth = backtrace(s.frames, kDepth);
    Lock();
    State& st = TheState();
    if (st.pendingCount < kPending)
      st.pending[st.pendingCount++] = s;
    else
      ++st.pendingLost;
    Unlock();
    inside = false;
  }

  // Sets aside what was noted since the last call (one frame's notes), for Keep or Drop once the
  // program knows what that frame was; notes set aside before and not kept are dropped.
  static void Hold() {
    Lock();
    State& st = TheState();
    std::swap(st.pending, st.held);
    st.heldCount = st.pendingCount;
    st.heldLost = st.pendingLost;
    st.pendingCount = 0;
    st.pendingLost = 0;
    Unlock();
  }
  // What Hold set aside goes into the tally, or away.
  static void Keep() {
    Lock();
    State& st = TheState();
    for (int i = 0; i < st.heldCount; ++i) Tally(st, st.held[i]);
    st.lost += st.heldLost;
    st.heldCount = 0;
    st.heldLost = 0;
    Unlock();
  }
  static void Drop() {
    Lock();
    State& st = TheState();
    st.heldCount = 0;
    st.heldLost = 0;
    Unlock();
  }

  // The `top` most frequent call sites, each named by up to `shown` of its innermost frames (stacks
  // that read the same there are counted as one).
  static void Print(std::FILE* out, int top = 40, int shown = 10) {
    State& st = TheState();
    std::vector<void*> addresses;
    long long total = st.lost;
    for (const Entry& e : st.table) {
      total += e.count;
      if (e.count > 0)
        for (int i = kSkip; i < e.stack.depth && i < kSkip + shown; ++i) addresses.push_back(e.stack.frames[i]);
    }
    std::sort(addresses.begin(), addresses.end());
    addresses.erase(std::unique(addresses.begin(), addresses.end()), addresses.end());
    const std::map<void*, std::string> names = Symbolise(addresses);
    std::map<std::string, long long> sites;
    for (const Entry& e : st.table) {
      if (e.count == 0) continue;
      std::string text;
      for (int i = kSkip; i < e.stack.depth && i < kSkip + shown; ++i) {
        auto it = names.find(e.stack.frames[i]);
        const std::string name = it != names.end() ? it->second : "?";
        if (name.rfind("main ", 0) == 0) break;
        text += "      " + name + "\n";
      }
      sites[text] += e.count;
    }
    std::vector<std::pair<long long, std::string>> sorted;
    for (auto& [text, count] : sites) sorted.push_back({count, text});
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::fprintf(
        out, "\nallocation sites: %lld noted (%lld past the room), %zu distinct sites (%lld stacks past the room)\n",
        total, st.lost, sorted.size(), st.tableFull);
    int n = 0;
    for (const auto& [count, text] : sorted) {
      if (n++ >= top) break;
      std::fprintf(out, "  %lld allocation(s):\n%s", count, text.c_str());
    }
    std::fflush(out);
  }

 private:
  static constexpr int kPending = 4096;
  static constexpr int kTable = 4096;
  struct Stack {
    void* frames[kDepth];
    int depth = 0;
  };
  struct Entry {
    Stack stack;
    long long count = 0;
  };
  struct State {
    Stack buffers[2][kPending];
    Stack* pending = buffers[0];
    Stack* held = buffers[1];
    int pendingCount = 0, heldCount = 0;
    long long pendingLost = 0, heldLost = 0;
    Entry table[kTable];
    int distinct = 0;
    long long lost = 0, tableFull = 0;
  };
  static State& TheState() {
    static State* s = new State();
    return *s;
  }
  static std::atomic_flag& Flag() {
    static std::atomic_flag flag = ATOMIC_FLAG_INIT;
    return flag;
  }
  static void Lock() {
    while (Flag().test_and_set(std::memory_order_acquire)) {
    }
  }
  static void Unlock() { Flag().clear(std::memory_order_release); }

  static void Tally(State& st, const Stack& s) {
    uint64_t h = 1469598103934665603ull;
    for (int i = 0; i < s.depth; ++i) h = (h ^ reinterpret_cast<uintptr_t>(s.frames[i])) * 1099511628211ull;
    for (int probe = 0; probe < kTable; ++probe) {
      Entry& e = st.table[(h + static_cast<uint64_t>(probe)) % kTable];
      if (e.count == 0) {
        e.stack = s;
        e.count = 1;
        ++st.distinct;
        return;
      }
      if (e.stack.depth == s.depth && std::memcmp(e.stack.frames, s.frames, sizeof(void*) * s.depth) == 0) {
        ++e.count;
        return;
      }
    }
    ++st.tableFull;
  }

  // "function at file:line (module)" for each address, through addr2line on each module.
  static std::map<void*, std::string> Symbolise(const std::vector<void*>& addresses) {
    std::map<std::string, std::vector<std::pair<void*, uintptr_t>>> byModule;
    for (void* a : addresses) {
      Dl_info info{};
      link_map* map = nullptr;
      if (!dladdr1(a, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) || !map) continue;
      std::string file = info.dli_fname && *info.dli_fname ? info.dli_fname : "/proc/self/exe";
      // A return address points past the call; one byte back names the call's own line.
      byModule[file].push_back({a, reinterpret_cast<uintptr_t>(a) - map->l_addr - 1});
    }
    std::map<void*, std::string> names;
    for (auto& [file, list] : byModule) {
      std::string command = "addr2line -f -C -e '" + file + "'";
      for (const auto& [a, offset] : list) {
        char hex[32];
        std::snprintf(hex, sizeof hex, " 0x%llx", static_cast<unsigned long long>(offset));
        command += hex;
      }
      std::FILE* pipe = popen(command.c_str(), "r");
      if (!pipe) continue;
      char function[4096], where[4096];
      const std::string module = file.substr(file.find_last_of('/') + 1);
      for (const auto& [a, offset] : list) {
        if (!std::fgets(function, sizeof function, pipe) || !std::fgets(where, sizeof where, pipe)) break;
        function[std::strcspn(function, "\n")] = 0;
        where[std::strcspn(where, "\n")] = 0;
        std::string name = function;
        if (name.size() > 160) name = name.substr(0, 160) + "...";
        char at[40];
        std::snprintf(at, sizeof at, "+0x%llx", static_cast<unsigned long long>(offset));
        names[a] = name + "  " + where + "  (" + module + at + ")";
      }
      pclose(pipe);
    }
    return names;
  }
};

}  // namespace horde::test
