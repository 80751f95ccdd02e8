// The memory manager and the growable array against their peers, timed in
// the same loop so that both see the same machine state. Counters:
// ours_ns and peer_ns per operation, ratio = ours / peer (some rows add a
// second peer with its own ratio).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <vector>

#include "bench/peer_timing.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/xarray/xarray.h"

namespace {

using namespace peer_timing;

constexpr int kBatch = 64;

// The allocator's counters: the peer is calloc, the second peer malloc.
void ReportWithMalloc(benchmark::State& state, double ours, double peer, double plain, double operations) {
  Report(state, ours, peer, operations);
  state.counters["malloc_ns"] = plain / operations;
  state.counters["malloc_ratio"] = ours / plain;
}

// A batch of blocks taken and then given back, as callers that build a
// structure and drop it do. Peer: calloc/free, which zero-fills as the
// memory manager does; malloc/free (no zero fill) is reported too, as
// malloc_ns and malloc_ratio.
void BM_GetmemFreemem_vs_CallocFree(benchmark::State& state) {
  const uint32_t size = (uint32_t)state.range(0);
  void* blocks[kBatch];
  double ours = 0, peer = 0, plain = 0;
  memmgr_freemem(memmgr_getmem(8));  // start-up outside the timing
  for (auto _ : state) {
    auto t0 = Clock::now();
    for (void*& b : blocks) b = memmgr_getmem(size);
    benchmark::DoNotOptimize(blocks);
    for (void* b : blocks) memmgr_freemem(b);
    auto t1 = Clock::now();
    for (void*& b : blocks) b = malloc(size);
    benchmark::DoNotOptimize(blocks);
    for (void* b : blocks) free(b);
    auto t2 = Clock::now();
    for (void*& b : blocks) b = calloc(1, size);
    benchmark::DoNotOptimize(blocks);
    for (void* b : blocks) free(b);
    auto t3 = Clock::now();
    ours += Nanos(t0, t1);
    plain += Nanos(t1, t2);
    peer += Nanos(t2, t3);
  }
  ReportWithMalloc(state, ours, peer, plain, (double)state.iterations() * kBatch);
}
BENCHMARK(BM_GetmemFreemem_vs_CallocFree)->Arg(16)->Arg(64)->Arg(256)->Arg(1024)->Arg(4096)->Arg(65536)->Arg(1 << 20);

// One block taken and given back at once: the allocator's fast path.
void BM_GetmemFreememPair_vs_CallocFree(benchmark::State& state) {
  const uint32_t size = (uint32_t)state.range(0);
  double ours = 0, peer = 0, plain = 0;
  const int rounds = 256;
  memmgr_freemem(memmgr_getmem(8));
  for (auto _ : state) {
    auto t0 = Clock::now();
    for (int i = 0; i < rounds; i++) {
      void* p = memmgr_getmem(size);
      benchmark::DoNotOptimize(p);
      memmgr_freemem(p);
    }
    auto t1 = Clock::now();
    for (int i = 0; i < rounds; i++) {
      void* p = malloc(size);
      benchmark::DoNotOptimize(p);
      free(p);
    }
    auto t2 = Clock::now();
    for (int i = 0; i < rounds; i++) {
      void* p = calloc(1, size);
      benchmark::DoNotOptimize(p);
      free(p);
    }
    auto t3 = Clock::now();
    ours += Nanos(t0, t1);
    plain += Nanos(t1, t2);
    peer += Nanos(t2, t3);
  }
  ReportWithMalloc(state, ours, peer, plain, (double)state.iterations() * rounds);
}
BENCHMARK(BM_GetmemFreememPair_vs_CallocFree)->Arg(16)->Arg(64)->Arg(256)->Arg(1024)->Arg(4096);

// Appending ints one at a time to an empty array, then dropping it. The
// xarray grows by its step rule (range 1: the step), the vector doubles.
void BM_XarAppend_vs_VectorPushBack(benchmark::State& state) {
  const int32_t count = (int32_t)state.range(0);
  const int32_t step = (int32_t)state.range(1);
  double ours = 0, peer = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    int32_t* a = static_cast<int32_t*>(xar_alloc_global(0, sizeof(int32_t), step));
    for (int32_t i = 0; i < count; i++) xar_append_inline(&a, 1, &i);
    benchmark::DoNotOptimize(a);
    xar_free(&a);
    auto t1 = Clock::now();
    {
      std::vector<int32_t> v;
      for (int32_t i = 0; i < count; i++) v.push_back(i);
      benchmark::DoNotOptimize(v.data());
    }
    auto t2 = Clock::now();
    ours += Nanos(t0, t1);
    peer += Nanos(t1, t2);
  }
  Report(state, ours, peer, (double)state.iterations() * count);
}
BENCHMARK(BM_XarAppend_vs_VectorPushBack)
    ->Args({16, 10})
    ->Args({1000, 10})
    ->Args({100000, 10})
    ->Args({16, 128})
    ->Args({1000, 128})
    ->Args({100000, 128});

// The per-call path alone: appending ints one at a time into room the
// array already has (it held them before and was emptied, which keeps its
// block), against push_back into a vector that keeps its capacity across
// clear(). Emptying both between rounds is not timed.
void BM_XarAppendInRoom_vs_VectorPushBack(benchmark::State& state) {
  const int32_t count = (int32_t)state.range(0);
  int32_t* a = static_cast<int32_t*>(xar_alloc_global(count, sizeof(int32_t), 10));
  std::vector<int32_t> v;
  v.reserve((size_t)count);
  double ours = 0, peer = 0;
  for (auto _ : state) {
    xar_resize(&a, 0);
    v.clear();
    auto t0 = Clock::now();
    for (int32_t i = 0; i < count; i++) xar_append_inline(&a, 1, &i);
    benchmark::DoNotOptimize(a);
    auto t1 = Clock::now();
    for (int32_t i = 0; i < count; i++) v.push_back(i);
    benchmark::DoNotOptimize(v.data());
    auto t2 = Clock::now();
    ours += Nanos(t0, t1);
    peer += Nanos(t1, t2);
  }
  xar_free(&a);
  Report(state, ours, peer, (double)state.iterations() * count);
}
BENCHMARK(BM_XarAppendInRoom_vs_VectorPushBack)->Arg(16)->Arg(1000)->Arg(100000);

// The same growth fed 64 elements per call, against vector::insert of the
// same ranges: the cost per element without one call per element.
void BM_XarAppendBlock_vs_VectorInsert(benchmark::State& state) {
  const int32_t count = (int32_t)state.range(0);
  constexpr int32_t kBlock = 64;
  int32_t source[kBlock];
  for (int32_t i = 0; i < kBlock; i++) source[i] = i;
  double ours = 0, peer = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    int32_t* a = static_cast<int32_t*>(xar_alloc_global(0, sizeof(int32_t), 10));
    for (int32_t i = 0; i < count; i += kBlock) xar_append_inline(&a, kBlock, source);
    benchmark::DoNotOptimize(a);
    xar_free(&a);
    auto t1 = Clock::now();
    {
      std::vector<int32_t> v;
      for (int32_t i = 0; i < count; i += kBlock) v.insert(v.end(), source, source + kBlock);
      benchmark::DoNotOptimize(v.data());
    }
    auto t2 = Clock::now();
    ours += Nanos(t0, t1);
    peer += Nanos(t1, t2);
  }
  Report(state, ours, peer, (double)state.iterations() * count);
}
BENCHMARK(BM_XarAppendBlock_vs_VectorInsert)->Arg(1024)->Arg(102400);

}  // namespace
