// The graded partial-order sort against Kahn's algorithm with a min-heap on
// the same loop-free graph of 2,000 items, timed in the same loop. Both read
// every pair through the same relation function (the sort's contract asks
// for every pair), so the peer builds its successor lists from it too.
// The two take turns going first (bench/peer_timing.h). Counters: ours_ns and peer_ns per item,
// ratio = ours / peer.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <queue>
#include <random>
#include <vector>

#include "bench/peer_timing.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/porder/porder.h"

namespace {

using namespace peer_timing;

// kind[s * n + t]: the kind of the edge s -> t; key: item priorities.
struct Graph {
  int32_t n;
  std::vector<uint8_t> kind;
  std::vector<int32_t> key;
};

Graph RandomDag(int32_t n, double density) {
  std::mt19937 rng(42);
  std::vector<int32_t> rank(n);
  std::iota(rank.begin(), rank.end(), 0);
  std::shuffle(rank.begin(), rank.end(), rng);
  std::uniform_real_distribution<double> coin(0, 1);
  Graph g{n, std::vector<uint8_t>((size_t)n * n, 0), std::vector<int32_t>(n)};
  const uint8_t kinds[] = {SORTPARTL_KIND_S, SORTPARTL_KIND_R, SORTPARTL_KIND_H, SORTPARTL_KIND_U};
  for (int32_t a = 0; a < n; a++)
    for (int32_t b = a + 1; b < n; b++)
      if (coin(rng) < density) g.kind[(size_t)rank[a] * n + rank[b]] = kinds[rng() % 4];
  for (int32_t& k : g.key) k = (int32_t)(rng() % 100);
  return g;
}

// Out of line, as a caller's relation is.
__attribute__((noinline)) int32_t Relation(const void*, int32_t i, int32_t j, void* context) {
  const Graph* g = static_cast<const Graph*>(context);
  return g->kind[(size_t)i * g->n + j] * 32 + g->kind[(size_t)j * g->n + i] * 1024;
}

__attribute__((noinline)) int32_t ByKey(const void*, int32_t a, int32_t b, void* context) {
  const Graph* g = static_cast<const Graph*>(context);
  return g->key[a] - g->key[b];
}

// Kahn's algorithm over the relation codes: successor lists from every
// pair, then the smallest ready item first (by key, then index, with keys).
std::vector<int32_t> Kahn(const Graph& g, const std::vector<int32_t>& items, bool by_key) {
  int32_t n = g.n;
  std::vector<std::vector<int32_t>> next(n);
  std::vector<int32_t> parents(n, 0);
  for (int32_t i = 0; i < n; i++) {
    for (int32_t j = i + 1; j < n; j++) {
      int32_t code = Relation(items.data(), i, j, const_cast<Graph*>(&g));
      if (code == 0) continue;
      int32_t kij = (code / 32) & 0x0F, kji = (code / 1024) & 0x0F;
      if (kij > kji) {
        next[i].push_back(j);
        parents[j]++;
      } else if (kji > kij) {
        next[j].push_back(i);
        parents[i]++;
      }
    }
  }
  auto later = [&](int32_t a, int32_t b) {
    if (by_key) {
      int32_t c = ByKey(nullptr, a, b, const_cast<Graph*>(&g));
      if (c != 0) return c > 0;
    }
    return a > b;
  };
  std::priority_queue<int32_t, std::vector<int32_t>, decltype(later)> ready(later);
  for (int32_t i = 0; i < n; i++)
    if (parents[i] == 0) ready.push(i);
  std::vector<int32_t> order;
  order.reserve(n);
  while (!ready.empty()) {
    int32_t s = ready.top();
    ready.pop();
    order.push_back(s);
    for (int32_t t : next[s])
      if (--parents[t] == 0) ready.push(t);
  }
  return order;
}

// range(0): items; range(1): 1 with the priority compare; range(2): edge
// density in thousandths.
void BM_PartialOrder_vs_Kahn(benchmark::State& state) {
  const int32_t n = (int32_t)state.range(0);
  const bool by_key = state.range(1) != 0;
  const Graph g = RandomDag(n, (double)state.range(2) / 1000.0);
  std::vector<int32_t> items(n);
  std::iota(items.begin(), items.end(), 0);
  Rounds<2> rounds(state);
  for (auto _ : state) {
    void** out = nullptr;
    std::vector<int32_t> order;
    int32_t status = 0;
    rounds.Run(
        [&] {
          status = get_partial_order_with_circles(items.data(), n, sizeof(int32_t), Relation, by_key ? ByKey : nullptr,
                                                  nullptr, const_cast<Graph*>(&g), 0, nullptr, &out);
        },
        [&] { order = Kahn(g, items, by_key); });
    if (status != 0 || (int32_t)order.size() != n || *static_cast<int32_t*>(out[n - 1]) != order[n - 1]) {
      state.SkipWithError("the orders differ");
      memmgr_freemem(out);
      break;
    }
    benchmark::DoNotOptimize(out);
    benchmark::DoNotOptimize(order.data());
    memmgr_freemem(out);
  }
  rounds.Report(state, n, {"peer"});
}
BENCHMARK(BM_PartialOrder_vs_Kahn)
    ->Args({2000, 0, 5})
    ->Args({2000, 1, 5})
    ->Args({2000, 0, 100})
    ->Args({2000, 1, 100})
    ->Unit(benchmark::kMillisecond);

}  // namespace
