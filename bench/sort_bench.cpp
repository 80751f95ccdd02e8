// The pointer sort against std::sort and the priority queue against
// std::priority_queue, timed in the same loop on the same data so that both
// see the same machine state. Counters: ours_ns and peer_ns per element,
// ratio = ours / peer.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <queue>
#include <random>
#include <vector>

#include "runtime/memory/pqueue.h"
#include "runtime/memory/sort.h"
#include "runtime/memory/xarray.h"

namespace {

using Clock = std::chrono::steady_clock;

double Nanos(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::nano>(b - a).count();
}

void Report(benchmark::State& state, double ours, double peer, double elements) {
  state.counters["ours_ns"] = ours / elements;
  state.counters["peer_ns"] = peer / elements;
  state.counters["ratio"] = ours / peer;
}

struct Record {
  int32_t key;
  int32_t payload[3];
};

// The compare both sorts call, out of line as a caller's compare is.
__attribute__((noinline)) int32_t RecordOrder(const void* a, const void* b, void*) {
  int32_t x = static_cast<const Record*>(a)->key, y = static_cast<const Record*>(b)->key;
  return (x > y) - (x < y);
}

std::vector<Record> Records(int32_t n, uint32_t distinct) {
  std::mt19937 rng(42);
  std::vector<Record> v(n);
  for (Record& r : v) r.key = (int32_t)(rng() % distinct);
  return v;
}

// sort_ptrs_with_data against std::sort over the same pointer array, both
// through the same compare function. range(1) = number of distinct keys.
void BM_SortPtrs_vs_StdSort(benchmark::State& state) {
  const int32_t n = (int32_t)state.range(0);
  std::vector<Record> records = Records(n, (uint32_t)state.range(1));
  std::vector<void*> shuffled;
  for (Record& r : records) shuffled.push_back(&r);
  std::vector<void*> ours_ptrs, peer_ptrs;
  double ours = 0, peer = 0;
  for (auto _ : state) {
    ours_ptrs = shuffled;
    peer_ptrs = shuffled;
    auto t0 = Clock::now();
    sort_ptrs_with_data(n, RecordOrder, ours_ptrs.data(), nullptr);
    auto t1 = Clock::now();
    std::sort(peer_ptrs.begin(), peer_ptrs.end(),
              [](void* a, void* b) { return RecordOrder(a, b, nullptr) < 0; });
    auto t2 = Clock::now();
    benchmark::DoNotOptimize(ours_ptrs.data());
    benchmark::DoNotOptimize(peer_ptrs.data());
    ours += Nanos(t0, t1);
    peer += Nanos(t1, t2);
  }
  Report(state, ours, peer, (double)state.iterations() * n);
}
BENCHMARK(BM_SortPtrs_vs_StdSort)
    ->Args({100, 1 << 30})
    ->Args({10000, 1 << 30})
    ->Args({1000000, 1 << 30})
    ->Args({1000000, 16});

// sort_items (pointers, sort, ORDER_ARRAY) against std::sort of the records
// themselves with the same compare.
void BM_SortItems_vs_StdSort(benchmark::State& state) {
  const int32_t n = (int32_t)state.range(0);
  const std::vector<Record> input = Records(n, 1u << 30);
  std::vector<Record> ours_items, peer_items;
  double ours = 0, peer = 0;
  for (auto _ : state) {
    ours_items = input;
    peer_items = input;
    auto t0 = Clock::now();
    sort_items_by_ptrs(n, RecordOrder, ours_items.data(), sizeof(Record), nullptr);
    auto t1 = Clock::now();
    std::sort(peer_items.begin(), peer_items.end(),
              [](const Record& a, const Record& b) { return RecordOrder(&a, &b, nullptr) < 0; });
    auto t2 = Clock::now();
    benchmark::DoNotOptimize(ours_items.data());
    benchmark::DoNotOptimize(peer_items.data());
    ours += Nanos(t0, t1);
    peer += Nanos(t1, t2);
  }
  Report(state, ours, peer, (double)state.iterations() * n);
}
BENCHMARK(BM_SortItems_vs_StdSort)->Arg(100)->Arg(10000)->Arg(1000000);

__attribute__((noinline)) int32_t TableOrder(void* table, int32_t a, int32_t b) {
  const int32_t* keys = static_cast<const int32_t*>(table);
  return (keys[a] > keys[b]) - (keys[a] < keys[b]);
}

// n pushes then n pops. range(1) = 0: numeric items, peer std::greater;
// 1: items indexing a key table through a compare function, peer the same
// compare called from its comparator.
void BM_Pqueue_vs_StdPriorityQueue(benchmark::State& state) {
  const int32_t n = (int32_t)state.range(0);
  const bool with_compare = state.range(1) != 0;
  std::mt19937 rng(7);
  std::vector<int32_t> keys(n), items(n);
  for (int32_t i = 0; i < n; i++) {
    keys[i] = (int32_t)rng();
    items[i] = with_compare ? i : keys[i];
  }
  double ours = 0, peer = 0;
  int64_t checksum = 0;
  for (auto _ : state) {
    pqueue* q = pqueue_create(with_compare ? TableOrder : nullptr, keys.data(), n, 0);
    auto t0 = Clock::now();
    for (int32_t x : items) pqueue_push(q, x);
    while (!pqueue_is_empty(q)) checksum += pqueue_pop(q);
    auto t1 = Clock::now();
    pqueue_free(&q);
    int32_t* table = keys.data();
    auto after = [with_compare, table](int32_t a, int32_t b) {
      return with_compare ? TableOrder(table, a, b) > 0 : a > b;
    };
    // Both queues start with room for n items, made outside the timing.
    std::vector<int32_t> storage;
    storage.reserve(n);
    std::priority_queue<int32_t, std::vector<int32_t>, decltype(after)> pq(after,
                                                                           std::move(storage));
    auto t2 = Clock::now();
    for (int32_t x : items) pq.push(x);
    while (!pq.empty()) {
      checksum += pq.top();
      pq.pop();
    }
    auto t3 = Clock::now();
    ours += Nanos(t0, t1);
    peer += Nanos(t2, t3);
  }
  benchmark::DoNotOptimize(checksum);
  Report(state, ours, peer, (double)state.iterations() * n);
}
BENCHMARK(BM_Pqueue_vs_StdPriorityQueue)
    ->Args({1000, 0})
    ->Args({100000, 0})
    ->Args({1000, 1})
    ->Args({100000, 1});

}  // namespace
