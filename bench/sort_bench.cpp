// The pointer sort against std::sort, the item sort against qsort (and
// std::sort), the priority queues against std::priority_queue and the
// binary searches against std::lower_bound, timed in turns in the same
// rounds on the same data (bench/peer_timing.h). Counters: ours_ns and
// peer_ns per element, ratio = ours / peer. The cases of a million
// elements run a fixed nine rounds: the time alone would give them two.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <queue>
#include <random>
#include <vector>

#include "bench/peer_timing.h"
#include "runtime/memory/pqueue/pqueue.h"
#include "runtime/memory/search/search.h"
#include "runtime/memory/sort/sort.h"
#include "runtime/memory/sets/sorted_set.h"
#include "runtime/memory/xarray/xarray.h"

namespace {

using namespace peer_timing;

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
  Rounds<2> rounds(state);
  for (auto _ : state) {
    ours_ptrs = shuffled;
    peer_ptrs = shuffled;
    rounds.Run([&] { sort_ptrs_with_data(n, RecordOrder, ours_ptrs.data(), nullptr); },
               [&] {
                 std::sort(peer_ptrs.begin(), peer_ptrs.end(),
                           [](void* a, void* b) { return RecordOrder(a, b, nullptr) < 0; });
               });
    benchmark::DoNotOptimize(ours_ptrs.data());
    benchmark::DoNotOptimize(peer_ptrs.data());
  }
  rounds.Report(state, n, {"peer"});
}
BENCHMARK(BM_SortPtrs_vs_StdSort)->Args({100, 1 << 30})->Args({10000, 1 << 30});
BENCHMARK(BM_SortPtrs_vs_StdSort)->Args({1000000, 1 << 30})->Args({1000000, 16})->Iterations(9);

// The two-argument form of the compare, for sort_items and qsort.
__attribute__((noinline)) int32_t RecordOrder2(const void* a, const void* b) {
  int32_t x = static_cast<const Record*>(a)->key, y = static_cast<const Record*>(b)->key;
  return (x > y) - (x < y);
}

// sort_items (pointers, sort, ORDER_ARRAY) against the C library's qsort
// with the same compare: the peer a C caller would pick, and the ratio.
// std::sort of the records themselves, calling the same compare from its
// comparator, is reported too, as std_sort_ns and ratio_std_sort.
void BM_SortItems_vs_Qsort(benchmark::State& state) {
  const int32_t n = (int32_t)state.range(0);
  const std::vector<Record> input = Records(n, 1u << 30);
  std::vector<Record> ours_items, peer_items, std_items;
  Rounds<3> rounds(state);
  for (auto _ : state) {
    ours_items = input;
    peer_items = input;
    std_items = input;
    rounds.Run([&] { sort_items(n, RecordOrder2, ours_items.data(), sizeof(Record)); },
               [&] { qsort(peer_items.data(), (size_t)n, sizeof(Record), RecordOrder2); },
               [&] {
                 std::sort(std_items.begin(), std_items.end(),
                           [](const Record& a, const Record& b) { return RecordOrder2(&a, &b) < 0; });
               });
    benchmark::DoNotOptimize(ours_items.data());
    benchmark::DoNotOptimize(peer_items.data());
    benchmark::DoNotOptimize(std_items.data());
  }
  rounds.Report(state, n, {"peer", "std_sort"});
}
BENCHMARK(BM_SortItems_vs_Qsort)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_SortItems_vs_Qsort)->Arg(1000000)->Iterations(9);

__attribute__((noinline)) int32_t TableOrder(void* table, int32_t a, int32_t b) {
  const int32_t* keys = static_cast<const int32_t*>(table);
  return (keys[a] > keys[b]) - (keys[a] < keys[b]);
}

// The peer of both queues: std::priority_queue pushing all the items and
// popping them all, with room for them made before (as our queues get it
// at creation). `after` is the peer's comparator: a type of its own for
// each kind of item, so that it tests no flag of ours at run time.
template <typename After>
struct PeerQueue {
  std::priority_queue<int32_t, std::vector<int32_t>, After> pq;
  PeerQueue(After after, size_t n) : pq(after, Reserved(n)) {}
  static std::vector<int32_t> Reserved(size_t n) {
    std::vector<int32_t> storage;
    storage.reserve(n);
    return storage;
  }
  void Run(const std::vector<int32_t>& items, int64_t* checksum) {
    for (int32_t x : items) pq.push(x);
    while (!pq.empty()) {
      *checksum += pq.top();
      pq.pop();
    }
  }
};

// n pushes then n pops of items, ours made with `compare` (null: numeric
// items), the peer with `after`.
template <typename After>
void QueueRace(benchmark::State& state, const std::vector<int32_t>& items, pqueue_compare_fn compare,
               std::vector<int32_t>& keys, After after) {
  const int32_t n = (int32_t)items.size();
  int64_t checksum = 0;
  Rounds<2> rounds(state);
  for (auto _ : state) {
    pqueue* q = pqueue_create(compare, keys.data(), n, 0);
    PeerQueue<After> peer(after, items.size());
    rounds.Run(
        [&] {
          for (int32_t x : items) pqueue_push(q, x);
          while (!pqueue_is_empty(q)) checksum += pqueue_pop(q);
        },
        [&] { peer.Run(items, &checksum); });
    pqueue_free(&q);
  }
  benchmark::DoNotOptimize(checksum);
  rounds.Report(state, n, {"peer"});
}

// range(1) = 0: numeric items, peer std::greater; 1: items indexing a key
// table through a compare function, peer the same compare called from its
// comparator.
void BM_Pqueue_vs_StdPriorityQueue(benchmark::State& state) {
  const int32_t n = (int32_t)state.range(0);
  const bool with_compare = state.range(1) != 0;
  std::mt19937 rng(7);
  std::vector<int32_t> keys(n), items(n);
  for (int32_t i = 0; i < n; i++) {
    keys[i] = (int32_t)rng();
    items[i] = with_compare ? i : keys[i];
  }
  if (with_compare) {
    int32_t* table = keys.data();
    QueueRace(state, items, TableOrder, keys, [table](int32_t a, int32_t b) { return TableOrder(table, a, b) > 0; });
  } else {
    QueueRace(state, items, nullptr, keys, std::greater<int32_t>());
  }
}
BENCHMARK(BM_Pqueue_vs_StdPriorityQueue)->Args({1000, 0})->Args({100000, 0})->Args({1000, 1})->Args({100000, 1});

// The deletable queue: n pushes, then n/2 deletions at the positions the
// owner was told of, then pops of the rest; every move is reported to the
// owner's position table. Peer: std::priority_queue pushing and popping n.
struct QueueOwner {
  int32_t* keys;
  int32_t* positions;
};
int32_t OwnerOrder(void* owner, int32_t a, int32_t b) {
  return TableOrder(static_cast<QueueOwner*>(owner)->keys, a, b);
}
void OwnerPosition(void* owner, int32_t item, int32_t position) {
  static_cast<QueueOwner*>(owner)->positions[item] = position;
}

void BM_Pqueued_vs_StdPriorityQueue(benchmark::State& state) {
  const int32_t n = (int32_t)state.range(0);
  std::mt19937 rng(11);
  std::vector<int32_t> keys(n), positions(n), items(n);
  for (int32_t i = 0; i < n; i++) {
    keys[i] = (int32_t)rng();
    items[i] = i;
  }
  QueueOwner owner{keys.data(), positions.data()};
  int32_t* table = keys.data();
  auto after = [table](int32_t a, int32_t b) { return TableOrder(table, a, b) > 0; };
  int64_t checksum = 0;
  Rounds<2> rounds(state);
  for (auto _ : state) {
    pqueued* q = pqueued_create(OwnerOrder, OwnerPosition, &owner, n, 0);
    PeerQueue<decltype(after)> peer(after, items.size());
    rounds.Run(
        [&] {
          for (int32_t x : items) pqueued_push(q, x);
          for (int32_t i = 0; i < n; i += 2) checksum += pqueued_del(q, positions[i]);
          while (!pqueued_is_empty(q)) checksum += pqueued_pop(q);
        },
        [&] { peer.Run(items, &checksum); });
    pqueued_free(&q);
  }
  benchmark::DoNotOptimize(checksum);
  rounds.Report(state, n, {"peer"});
}
BENCHMARK(BM_Pqueued_vs_StdPriorityQueue)->Arg(1000)->Arg(100000);

// Lookups of keys (half present) in a sorted table of n, each through the
// search named by range(1): 0 binary_search_array with an out-of-line
// compare, 1 binary_search_int, 2 int_set_contains, 3 interval_search; the
// peer is std::lower_bound (std::upper_bound for intervals) over the same
// table.
__attribute__((noinline)) int32_t IntOrder(const void* a, const void* b) {
  int32_t x = *static_cast<const int32_t*>(a), y = *static_cast<const int32_t*>(b);
  return (x > y) - (x < y);
}

void BM_Search_vs_LowerBound(benchmark::State& state) {
  const int32_t n = (int32_t)state.range(0);
  const int kind = (int)state.range(1);
  std::mt19937 rng(5);
  std::vector<int32_t> table(n);
  for (int32_t i = 0; i < n; i++) table[i] = 2 * i;
  std::vector<double> reals(table.begin(), table.end());
  std::vector<int32_t> keys(4096);
  for (int32_t& k : keys) k = (int32_t)(rng() % (uint32_t)(2 * n));
  int32_t* set = nullptr;
  for (int32_t v : table) int_set_add(&set, v);
  int64_t checksum = 0;
  Compare(
      state, (double)keys.size(),
      [&] {
        for (int32_t k : keys) {
          int32_t position = 0;
          switch (kind) {
            case 0:
              checksum += binary_search_array(n, IntOrder, sizeof(int32_t), &k, table.data(), &position) + position;
              break;
            case 1: checksum += binary_search_int(n, table.data(), k); break;
            case 2: checksum += int_set_contains(&set, k); break;
            default: checksum += interval_search(n, reals.data(), k + 0.5); break;
          }
        }
      },
      [&] {
        for (int32_t k : keys) {
          if (kind == 3) {
            checksum += std::upper_bound(reals.begin(), reals.end(), k + 0.5) - reals.begin() - 1;
          } else if (kind == 0) {
            checksum += std::lower_bound(table.begin(), table.end(), k,
                                         [](int32_t a, int32_t b) { return IntOrder(&a, &b) < 0; }) -
                        table.begin();
          } else {
            checksum += std::lower_bound(table.begin(), table.end(), k) - table.begin();
          }
        }
      });
  xar_free(&set);
  benchmark::DoNotOptimize(checksum);
}
BENCHMARK(BM_Search_vs_LowerBound)->ArgsProduct({{1000, 100000}, {0, 1, 2, 3}});

// A set of doubles built by n inserts of random values; peer: the same
// values put in order into a std::vector by lower_bound and insert.
void BM_DoubleSetInsert_vs_SortedVector(benchmark::State& state) {
  const int32_t n = (int32_t)state.range(0);
  std::mt19937_64 rng(9);
  std::uniform_real_distribution<double> value(0.0, 1000.0);
  std::vector<double> values(n);
  for (double& v : values) v = value(rng);
  Compare(
      state, n,
      [&] {
        double* set = nullptr;
        for (double v : values) double_set_insert(v, &set);
        benchmark::DoNotOptimize(set);
        xar_free(&set);
      },
      [&] {
        std::vector<double> sorted;
        for (double v : values) sorted.insert(std::lower_bound(sorted.begin(), sorted.end(), v), v);
        benchmark::DoNotOptimize(sorted.data());
      });
}
BENCHMARK(BM_DoubleSetInsert_vs_SortedVector)->Arg(1000)->Arg(10000);

}  // namespace
