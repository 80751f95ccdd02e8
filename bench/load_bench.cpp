// Loading and unloading the plug-in module (dlopen, which runs the static
// set-up and the language start-up, then dlclose) against a peer module of
// the same dependencies: a small shared library linking ICU's common
// library and the C++ library that opens ICU at load (bench/load_peer.cpp).
// The program itself links neither, so each load of either module maps and
// starts ICU as a host's first load does. Each iteration loads and unloads
// ours, then the peer; ratio = ours / peer.
//
// The language is C.UTF-8 unless LANG is set, as under a plain service
// account.
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>

#include <benchmark/benchmark.h>

#include "bench/peer_timing.h"

namespace {

using namespace peer_timing;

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
  double own = 0, other = 0;
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    LoadOnce(state, QEV_MODULE_PATH);
    const Clock::time_point t1 = Clock::now();
    LoadOnce(state, QEV_PEER_MODULE_PATH);
    const Clock::time_point t2 = Clock::now();
    own += Nanos(t0, t1);
    other += Nanos(t1, t2);
  }
  Report(state, own, other, static_cast<double>(state.iterations()));
}

BENCHMARK(BM_ModuleLoad)->MinTime(3.0)->Unit(benchmark::kMicrosecond);

}  // namespace
