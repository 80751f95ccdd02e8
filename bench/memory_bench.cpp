// The memory manager and the growable array against their peers, timed in
// turns in the same rounds (bench/peer_timing.h). Counters: ours_ns and
// peer_ns per operation, ratio = ours / peer (the allocator's rows add
// malloc as a second peer: malloc_ns, ratio_malloc).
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

// A batch of blocks taken and then given back, as callers that build a
// structure and drop it do. Peer: calloc/free, which zero-fills as the
// memory manager does; malloc/free (no zero fill) is reported too, as
// malloc_ns and ratio_malloc.
void BM_GetmemFreemem_vs_CallocFree(benchmark::State& state) {
  const uint32_t size = (uint32_t)state.range(0);
  void* blocks[kBatch];
  Rounds<3> rounds(state);
  memmgr_freemem(memmgr_getmem(8));  // start-up outside the timing
  for (auto _ : state) {
    rounds.Run(
        [&] {
          for (void*& b : blocks) b = memmgr_getmem(size);
          benchmark::DoNotOptimize(blocks);
          for (void* b : blocks) memmgr_freemem(b);
        },
        [&] {
          for (void*& b : blocks) b = calloc(1, size);
          benchmark::DoNotOptimize(blocks);
          for (void* b : blocks) free(b);
        },
        [&] {
          for (void*& b : blocks) b = malloc(size);
          benchmark::DoNotOptimize(blocks);
          for (void* b : blocks) free(b);
        });
  }
  rounds.Report(state, kBatch, {"peer", "malloc"});
}
BENCHMARK(BM_GetmemFreemem_vs_CallocFree)->Arg(16)->Arg(64)->Arg(256)->Arg(1024)->Arg(4096)->Arg(65536)->Arg(1 << 20);

// One block taken and given back at once: the allocator's fast path.
void BM_GetmemFreememPair_vs_CallocFree(benchmark::State& state) {
  const uint32_t size = (uint32_t)state.range(0);
  Rounds<3> rounds(state);
  const int pairs = 256;
  memmgr_freemem(memmgr_getmem(8));
  for (auto _ : state) {
    rounds.Run(
        [&] {
          for (int i = 0; i < pairs; i++) {
            void* p = memmgr_getmem(size);
            benchmark::DoNotOptimize(p);
            memmgr_freemem(p);
          }
        },
        [&] {
          for (int i = 0; i < pairs; i++) {
            void* p = calloc(1, size);
            benchmark::DoNotOptimize(p);
            free(p);
          }
        },
        [&] {
          for (int i = 0; i < pairs; i++) {
            void* p = malloc(size);
            benchmark::DoNotOptimize(p);
            free(p);
          }
        });
  }
  rounds.Report(state, pairs, {"peer", "malloc"});
}
BENCHMARK(BM_GetmemFreememPair_vs_CallocFree)->Arg(16)->Arg(64)->Arg(256)->Arg(1024)->Arg(4096);

// The ints 0 to count - 1, appended from memory by both.
std::vector<int32_t> Values(int32_t count) {
  std::vector<int32_t> values((size_t)count);
  for (int32_t i = 0; i < count; i++) values[i] = i;
  return values;
}

// Appending ints one at a time to an empty array, then dropping it. The
// xarray grows by its step rule (range 1: the step), the vector doubles.
void BM_XarAppend_vs_VectorPushBack(benchmark::State& state) {
  const int32_t count = (int32_t)state.range(0);
  const std::vector<int32_t> values = Values(count);
  const int32_t step = (int32_t)state.range(1);
  Rounds<2> rounds(state);
  for (auto _ : state) {
    rounds.Run(
        [&] {
          int32_t* a = static_cast<int32_t*>(xar_alloc_global(0, sizeof(int32_t), step));
          for (int32_t i = 0; i < count; i++) xar_append_inline(&a, 1, &values[i]);
          benchmark::DoNotOptimize(a);
          xar_free(&a);
        },
        [&] {
          std::vector<int32_t> v;
          for (int32_t i = 0; i < count; i++) v.push_back(values[i]);
          benchmark::DoNotOptimize(v.data());
        });
  }
  rounds.Report(state, count, {"peer"});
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
  const std::vector<int32_t> values = Values(count);
  int32_t* a = static_cast<int32_t*>(xar_alloc_global(count, sizeof(int32_t), 10));
  std::vector<int32_t> v;
  v.reserve((size_t)count);
  Rounds<2> rounds(state);
  for (auto _ : state) {
    xar_resize(&a, 0);
    v.clear();
    rounds.Run(
        [&] {
          for (int32_t i = 0; i < count; i++) xar_append_inline(&a, 1, &values[i]);
          benchmark::DoNotOptimize(a);
        },
        [&] {
          for (int32_t i = 0; i < count; i++) v.push_back(values[i]);
          benchmark::DoNotOptimize(v.data());
        });
  }
  xar_free(&a);
  rounds.Report(state, count, {"peer"});
}
BENCHMARK(BM_XarAppendInRoom_vs_VectorPushBack)->Arg(16)->Arg(1000)->Arg(100000);

// The same growth fed 64 elements per call, against vector::insert of the
// same ranges: the cost per element without one call per element.
void BM_XarAppendBlock_vs_VectorInsert(benchmark::State& state) {
  const int32_t count = (int32_t)state.range(0);
  constexpr int32_t kBlock = 64;
  int32_t source[kBlock];
  for (int32_t i = 0; i < kBlock; i++) source[i] = i;
  Rounds<2> rounds(state);
  for (auto _ : state) {
    rounds.Run(
        [&] {
          int32_t* a = static_cast<int32_t*>(xar_alloc_global(0, sizeof(int32_t), 10));
          for (int32_t i = 0; i < count; i += kBlock) xar_append_inline(&a, kBlock, source);
          benchmark::DoNotOptimize(a);
          xar_free(&a);
        },
        [&] {
          std::vector<int32_t> v;
          for (int32_t i = 0; i < count; i += kBlock) v.insert(v.end(), source, source + kBlock);
          benchmark::DoNotOptimize(v.data());
        });
  }
  rounds.Report(state, count, {"peer"});
}
BENCHMARK(BM_XarAppendBlock_vs_VectorInsert)->Arg(1024)->Arg(102400);

}  // namespace
