// Stored settings: the cost of one committed float write (hold-to-pay does one every frame) and of
// one read, on a real file. Each run also reports the median of single calls, timed one by one.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/storage/settings_store.h"

namespace {

using horde::SettingsStore;

struct BenchFile {
  std::string dir;
  std::unique_ptr<SettingsStore> store;
  BenchFile() {
    // mkdtemp replaces the trailing X characters in place, so the template must be a writable
    // string, which holds the real folder name afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "horde-bench-XXXXXX").string();
    dir = mkdtemp(pattern.data()) ? pattern : "/tmp";
    store = SettingsStore::Open(dir + "/progress.db").store;
    for (int i = 0; i < 200; ++i) store->SetInt("filler" + std::to_string(i), i);  // a lived-in file
  }
  ~BenchFile() {
    // Members are destroyed only after this body has run, so the store is reset by hand to be gone
    // before its file is deleted.
    store.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

template <class F>
void TimeEach(benchmark::State& state, F&& call) {
  std::vector<double> micros;
  // Room for 1,048,576 samples is taken up front so push_back never reallocates; once the vector
  // is full, further calls still run but are no longer sampled.
  micros.reserve(1 << 20);
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    call();
    const auto t1 = std::chrono::steady_clock::now();
    if (micros.size() < micros.capacity()) micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
  }
  std::sort(micros.begin(), micros.end());
  if (!micros.empty()) {
    state.counters["median_us"] = micros[micros.size() / 2];
    // The division rounds down, so the index stays below the size: 600 samples give 594, a single
    // one gives 0.
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
    state.counters["max_us"] = micros.back();
    // Counts the samples strictly above 1000 microseconds; the search needs the vector sorted.
    state.counters["over_1ms"] =
        static_cast<double>(micros.end() - std::upper_bound(micros.begin(), micros.end(), 1000.0));
  }
}

void BM_SetFloatWriteThrough(benchmark::State& state) {
  BenchFile file;
  float price = 1000.0f;
  TimeEach(state, [&] {
    // The price moves on each call, so no call rewrites the value already stored.
    price -= 0.25f;
    file.store->SetFloat("0Muzzle1Price", price);
  });
}
BENCHMARK(BM_SetFloatWriteThrough);

// One held frame of hold-to-pay: the balance and the price left, committed together.
void BM_PaymentStepBatched(benchmark::State& state) {
  BenchFile file;
  float price = 1e6f;
  // Floats hold whole numbers exactly up to 16,777,216, so taking 1 from a million really changes
  // the value.
  float money = 1e6f;
  TimeEach(state, [&] {
    file.store->BeginBatch();
    file.store->SetFloat("Money", money -= 1.0f);
    file.store->SetFloat("0Muzzle1Price", price -= 1.0f);
    file.store->CommitBatch();
  });
}
BENCHMARK(BM_PaymentStepBatched);

void BM_GetFloat(benchmark::State& state) {
  BenchFile file;
  file.store->SetFloat("Money", 12.5f);
  float sum = 0;
  TimeEach(state, [&] { sum += file.store->GetFloat("Money"); });
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_GetFloat);

// The same write as BM_SetFloatWriteThrough, but with no file and no filler rows.
void BM_SetFloatInMemory(benchmark::State& state) {
  auto store = SettingsStore::OpenInMemory();
  float price = 1000.0f;
  TimeEach(state, [&] {
    price -= 0.25f;
    store->SetFloat("0Muzzle1Price", price);
  });
}
BENCHMARK(BM_SetFloatInMemory);

}  // namespace

BENCHMARK_MAIN();
