// The red-black tree against std::set, timed in turns in the same rounds
// (bench/peer_timing.h). Both hold pointers to items and order them by
// the item's key; the tree compares through its compare function, the set
// through an inlined comparator. Counters: ours_ns and peer_ns per
// operation, ratio = ours / peer.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <set>
#include <vector>

#include "bench/peer_timing.h"
#include "runtime/memory/trees/btree.h"
#include "runtime/memory/memmgr/memmgr.h"

namespace {

using namespace peer_timing;

struct Item {
  int64_t key;
};

int32_t CompareItems(const void* a, const void* b) {
  int64_t x = static_cast<const Item*>(a)->key, y = static_cast<const Item*>(b)->key;
  return (x > y) - (x < y);
}

struct ItemLess {
  bool operator()(const Item* a, const Item* b) const { return a->key < b->key; }
};
using PeerSet = std::set<const Item*, ItemLess>;

// n items with distinct random keys, and orders to visit them in. Small
// trees get several orders, used in turn, so that at least 65,536 visits
// pass before an order repeats: a branch predictor would otherwise learn a
// short sequence that runs again and again, which no caller sees.
struct Workload {
  std::vector<Item> items;
  std::vector<std::vector<Item*>> orders;
  size_t next = 0;
  explicit Workload(size_t n) : items(n) {
    std::mt19937_64 rng(2024);
    std::vector<int64_t> keys(n);
    for (size_t i = 0; i < n; i++) keys[i] = (int64_t)i * 7919;
    std::shuffle(keys.begin(), keys.end(), rng);
    std::vector<Item*> order(n);
    for (size_t i = 0; i < n; i++) {
      items[i].key = keys[i];
      order[i] = &items[i];
    }
    size_t count = std::max<size_t>(1, 65536 / n);
    for (size_t k = 0; k < count; k++) {
      std::shuffle(order.begin(), order.end(), rng);
      orders.push_back(order);
    }
  }
  const std::vector<Item*>& Next() { return orders[next++ % orders.size()]; }
};

// Building a tree of n items from empty, and dropping it. The tree's
// chunks are large blocks, which the C library may give back to the system
// when they are freed and fault in again on the next round; the set's nodes
// stay in the allocator's caches.
void BM_RbInsert_vs_StdSet(benchmark::State& state) {
  Workload w((size_t)state.range(0));
  Rounds<2> rounds(state);
  memmgr_freemem(memmgr_getmem(8));  // start-up outside the timing
  for (auto _ : state) {
    const std::vector<Item*>& order = w.Next();
    rounds.Run(
        [&] {
          btree* tree = create_rb_btree(0);
          for (Item* it : order) insert_into_rb_btree(tree, it, CompareItems);
          benchmark::DoNotOptimize(tree->root);
          free_rb_btree(&tree);
        },
        [&] {
          PeerSet set;
          for (Item* it : order) set.insert(it);
          benchmark::DoNotOptimize(set.size());
        });
  }
  rounds.Report(state, (double)w.items.size(), {"peer"});
}
BENCHMARK(BM_RbInsert_vs_StdSet)->Arg(1 << 10)->Arg(1 << 14)->Arg(1 << 17);

// Filling a tree that has held the items before: the tree takes its nodes
// from its chunks' free lists and the set from the allocator's caches, so
// neither pays for fresh pages. Emptying between rounds is not timed.
void BM_RbInsertWarm_vs_StdSet(benchmark::State& state) {
  Workload w((size_t)state.range(0));
  btree* tree = create_rb_btree(0);
  PeerSet set;
  Rounds<2> rounds(state);
  for (auto _ : state) {
    const std::vector<Item*>& order = w.Next();
    rounds.Run(
        [&] {
          for (Item* it : order) insert_into_rb_btree(tree, it, CompareItems);
        },
        [&] {
          for (Item* it : order) set.insert(it);
        });
    for (Item& it : w.items) delete_rb_btree_key(tree, &it, CompareItems);
    set.clear();
  }
  rounds.Report(state, (double)w.items.size(), {"peer"});
  free_rb_btree(&tree);
}
BENCHMARK(BM_RbInsertWarm_vs_StdSet)->Arg(1 << 10)->Arg(1 << 14)->Arg(1 << 17);

// Looking every item up once, in a random order.
void BM_RbFind_vs_StdSet(benchmark::State& state) {
  Workload w((size_t)state.range(0));
  btree* tree = create_rb_btree(0);
  PeerSet set;
  for (Item& it : w.items) {
    insert_into_rb_btree(tree, &it, CompareItems);
    set.insert(&it);
  }
  Rounds<2> rounds(state);
  for (auto _ : state) {
    const std::vector<Item*>& order = w.Next();
    rounds.Run(
        [&] {
          for (Item* it : order) benchmark::DoNotOptimize(find_btree_node(tree, it, CompareItems));
        },
        [&] {
          for (Item* it : order) benchmark::DoNotOptimize(set.find(it));
        });
  }
  rounds.Report(state, (double)w.items.size(), {"peer"});
  free_rb_btree(&tree);
}
BENCHMARK(BM_RbFind_vs_StdSet)->Arg(1 << 10)->Arg(1 << 14)->Arg(1 << 17);

// Deleting every item by key, in a random order, from a full tree; the
// refill between rounds is not timed.
void BM_RbDelete_vs_StdSet(benchmark::State& state) {
  Workload w((size_t)state.range(0));
  btree* tree = create_rb_btree(0);
  PeerSet set;
  Rounds<2> rounds(state);
  for (auto _ : state) {
    for (Item& it : w.items) {
      insert_into_rb_btree(tree, &it, CompareItems);
      set.insert(&it);
    }
    const std::vector<Item*>& order = w.Next();
    rounds.Run(
        [&] {
          for (Item* it : order) delete_rb_btree_key(tree, it, CompareItems);
        },
        [&] {
          for (Item* it : order) set.erase(it);
        });
  }
  rounds.Report(state, (double)w.items.size(), {"peer"});
  free_rb_btree(&tree);
}
BENCHMARK(BM_RbDelete_vs_StdSet)->Arg(1 << 10)->Arg(1 << 14)->Arg(1 << 17);

}  // namespace
