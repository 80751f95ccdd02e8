// The dispatch of a stream method: 1,000 reads through pfaloc_call_FLPPI on
// a handle of a registered location (lookup checked against the method
// table, stream taken from the handle), against the same reads through a
// C++ virtual call on a store object that holds its stream. Both run the
// same method body. The two take turns going first (bench/peer_timing.h).
// Counters: ours_ns and peer_ns per call, ratio = ours / peer.
#include <benchmark/benchmark.h>

#include <stdint.h>

#include "bench/peer_timing.h"
#include "runtime/fileaccess/handle/pfa_loc.h"

namespace {

using namespace peer_timing;

constexpr int kCalls = 1000;

__attribute__((noinline)) int32_t Read(pfa*, pfa_stream* stream, void* buf, void* count, int32_t n) {
  *static_cast<int64_t*>(count) += n + (buf != nullptr) + (stream != nullptr);
  return 0;
}

struct Store {
  virtual ~Store() = default;
  virtual int32_t ReadFile(void* buf, void* count, int32_t n) = 0;
};
struct FileStore : Store {
  pfa* handle = nullptr;
  int32_t ReadFile(void* buf, void* count, int32_t n) override { return Read(handle, handle->stream, buf, count, n); }
};

void BM_LocationDispatch_vs_Virtual(benchmark::State& state) {
  if (!pfa_loc_type_registered(PfaSandbox)) {
    pfa_loc_register_setup(PfaSandbox);
    pfa_loc_method_register(PfaSandbox, PfaReadFile, PLM_CALL_FLPPI,
                            reinterpret_cast<pfa_loc_func>(static_cast<pfa_loc_fn_FLPPI>(&Read)));
    pfa_loc_register_setup(NoLocation);
  }
  pfa_stream stream = {};
  pfa h = {};
  h.magic = PFA_MAGIC;
  h.loc_type = PfaSandbox;
  h.stream = &stream;
  FileStore file;
  file.handle = &h;
  Store* store = &file;
  benchmark::DoNotOptimize(store);
  char buf[8];
  int64_t ours_total = 0, peer_total = 0;
  Compare(
      state, kCalls,
      [&] {
        for (int k = 0; k < kCalls; ++k) pfaloc_call_FLPPI(&h, PfaReadFile, buf, &ours_total, k);
      },
      [&] {
        for (int k = 0; k < kCalls; ++k) store->ReadFile(buf, &peer_total, k);
      });
  if (ours_total != peer_total) state.SkipWithError("the two sides read differently");
}
BENCHMARK(BM_LocationDispatch_vs_Virtual);

}  // namespace
