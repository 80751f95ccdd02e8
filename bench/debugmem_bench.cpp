// The memory tracker's cost: 1,000,000 allocations and releases in a clump
// with tracking on, against the same in a clump without a tracker and
// against glibc malloc/free, timed in turns in the same rounds
// (bench/peer_timing.h). Counters: ours_ns (tracked) and untracked_ns,
// malloc_ns per operation; ratio_untracked and ratio_malloc = ours / peer.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include "bench/peer_timing.h"
#include "runtime/memory/debugmem/debugmem.h"

namespace {

using namespace peer_timing;

constexpr int kBatch = 1000;
constexpr int kBatches = 1000;

// Blocks of a few sizes taken in batches and given back, oldest first.
template <typename Get, typename Put>
void Churn(Get get, Put put) {
  void* blocks[kBatch];
  for (int b = 0; b < kBatches; b++) {
    for (int i = 0; i < kBatch; i++) blocks[i] = get((uint32_t)(16 + 8 * (i % 8)));
    benchmark::DoNotOptimize(blocks);
    for (void* p : blocks) put(p);
  }
}

void BM_TrackedAllocations_vs_Untracked_vs_Malloc(benchmark::State& state) {
  // Clumps live as long as the process.
  static clump* tracked = memmgr_create_clump(0, 0);
  static clump* plain = memmgr_create_clump(0, 0);
  // An index no earlier run left a file for.
  memmgr_debug_tracking_start(tracked, 63, nullptr);
  Rounds<3> rounds(state);
  for (auto _ : state) {
    rounds.Run([&] { Churn([&](uint32_t n) { return memmgr_getmem_in_clump(tracked, n); }, memmgr_freemem); },
               [&] { Churn([&](uint32_t n) { return memmgr_getmem_in_clump(plain, n); }, memmgr_freemem); },
               [&] { Churn([](uint32_t n) { return malloc(n); }, free); });
  }
  rounds.Report(state, (double)kBatch * kBatches, {"untracked", "malloc"});
  debugmem_stop(tracked);
}
BENCHMARK(BM_TrackedAllocations_vs_Untracked_vs_Malloc)->Iterations(9)->Unit(benchmark::kMillisecond);

}  // namespace
