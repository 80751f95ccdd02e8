// Loading and unloading the plug-in module (dlopen, which runs the static
// set-up and the language start-up, then dlclose) against a peer module of
// the same dependencies: a small shared library linking ICU's common and
// i18n libraries and the C++ library that opens ICU at load
// (bench/load_peer.cpp). Each iteration loads and unloads ours, then the
// peer; ratio = ours / peer.
//
// ICU is loaded once before the timing and kept: the module keeps ICU's
// common library mapped after its first unload (ICU holds per-thread
// state), so without this the peer alone would pay for mapping ICU on
// every load. Times are the thread's processor time (user and system),
// which other work on the machine does not inflate. The language is
// C.UTF-8 unless LANG is set, as under a plain service account.
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include <vector>

#include <benchmark/benchmark.h>

#include "bench/peer_timing.h"

namespace {

using namespace peer_timing;

double ThreadNanos() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

// Loads and unloads the module at path; aborts the run when it does not
// load, so that a failure is never timed as a fast load.
void LoadOnce(benchmark::State& state, const char* path) {
  void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    state.SkipWithError(dlerror());
    return;
  }
  dlclose(handle);
}

void BM_ModuleLoad(benchmark::State& state) {
  setenv("LANG", "C.UTF-8", 0);
  static void* const icu[] = {dlopen("libicuuc.so." QEV_ICU_MAJOR, RTLD_NOW | RTLD_GLOBAL),
                              dlopen("libicui18n.so." QEV_ICU_MAJOR, RTLD_NOW | RTLD_GLOBAL)};
  if (icu[0] == nullptr || icu[1] == nullptr) state.SkipWithError("ICU's libraries do not load");
  // Turn about, so neither side always loads after the other; the ratio is
  // the median of the per-round ratios, which one disturbed round does not move.
  std::vector<double> own, other, ratios;
  bool ours_first = true;
  for (auto _ : state) {
    const char* first = ours_first ? QEV_MODULE_PATH : QEV_PEER_MODULE_PATH;
    const char* second = ours_first ? QEV_PEER_MODULE_PATH : QEV_MODULE_PATH;
    const double t0 = ThreadNanos();
    LoadOnce(state, first);
    const double t1 = ThreadNanos();
    LoadOnce(state, second);
    const double t2 = ThreadNanos();
    own.push_back(ours_first ? t1 - t0 : t2 - t1);
    other.push_back(ours_first ? t2 - t1 : t1 - t0);
    ratios.push_back(own.back() / other.back());
    ours_first = !ours_first;
  }
  if (ratios.empty()) return;
  state.counters["ours_ns"] = Median(own);
  state.counters["peer_ns"] = Median(other);
  state.counters["ratio"] = Median(ratios);
}

BENCHMARK(BM_ModuleLoad)->MinTime(3.0)->Unit(benchmark::kMicrosecond);

}  // namespace
