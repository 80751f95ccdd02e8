// File handles made, copied and freed in batches: 256 handles allocated
// (from the slot pool), each made a copy of a model handle, then all freed,
// against malloc, memcpy and free of 256 blocks of the record's 328 bytes.
// Ours does the layer's work besides (the checks, the field set-up, the
// flags a copy clears, the release of the target's contents); the peer is
// the bare memory traffic. The two take turns going first
// (bench/peer_timing.h). Counters: ours_ns and peer_ns per handle, ratio =
// ours / peer.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <string.h>

#include <vector>

#include "bench/peer_timing.h"
#include "runtime/fileaccess/pfa.h"

namespace {

using namespace peer_timing;

constexpr int kBatch = 256;

void BM_PfaAllocCopyFree_vs_Malloc(benchmark::State& state) {
  pfa* model = nullptr;
  if (pfa_alloc_pro_file(&model) != PFA_E_NO_ERROR) {
    state.SkipWithError("no model handle");
    return;
  }
  strcpy(model->name, "c:/parts/boltm8prt");
  model->ranges[PFA_COMP_LOC2] = {0, 2};
  model->ranges[PFA_COMP_LOC3] = {2, 9};
  model->ranges[PFA_COMP_NAME] = {9, 15};
  model->ranges[PFA_COMP_EXT] = {15, 18};
  model->ranges[PFA_COMP_PRIVATE] = {18, 18};
  std::vector<pfa*> ours(kBatch, nullptr);
  std::vector<void*> peer(kBatch, nullptr);
  bool failed = false;
  Compare(
      state, kBatch,
      [&] {
        for (pfa*& h : ours) failed |= pfa_alloc_pro_file(&h) != PFA_E_NO_ERROR || pfa_copy_pro_file(model, h) != 0;
        for (pfa*& h : ours) failed |= pfa_free_pro_file(&h) != PFA_E_NO_ERROR;
      },
      [&] {
        for (void*& p : peer) {
          p = malloc(sizeof(pfa));
          if (p != nullptr) memcpy(p, model, sizeof(pfa));
          benchmark::DoNotOptimize(p);
        }
        for (void*& p : peer) free(p);
      });
  if (failed) state.SkipWithError("a handle operation failed");
  pfa_free_pro_file(&model);
}

BENCHMARK(BM_PfaAllocCopyFree_vs_Malloc)->MinTime(1.0);

}  // namespace
