// The timing that the benchmarks compared with a peer in the same loop
// share: nanoseconds between two clock readings, and the counters ours_ns
// and peer_ns per operation with ratio = ours / peer.
#pragma once
#include <benchmark/benchmark.h>

#include <chrono>

namespace peer_timing {

using Clock = std::chrono::steady_clock;

inline double Nanos(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::nano>(b - a).count();
}

inline void Report(benchmark::State& state, double ours, double peer, double operations) {
  state.counters["ours_ns"] = ours / operations;
  state.counters["peer_ns"] = peer / operations;
  state.counters["ratio"] = ours / peer;
}

}  // namespace peer_timing
