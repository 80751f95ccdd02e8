// btk_vsnprintf against glibc's vsnprintf on the same formats and values,
// timed in the same loop so that both see the same machine state.
// Counters: ours_ns and peer_ns per call, ratio = ours / peer (below 1:
// faster than glibc).
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <chrono>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "basictk/baselib/srcrtl/btkvsprintf.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kBatch = 256;

double Nanos(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::nano>(b - a).count();
}

int Ours(char* buffer, size_t size, const char* format, ...) {
  va_list va;
  va_start(va, format);
  int n = btk_vsnprintf(buffer, (int64_t)size, format, va);
  va_end(va);
  return n;
}

int Peer(char* buffer, size_t size, const char* format, ...) {
  va_list va;
  va_start(va, format);
  int n = vsnprintf(buffer, size, format, va);
  va_end(va);
  return n;
}

// Random doubles over the whole finite range and of everyday magnitudes.
const std::vector<double>& Doubles() {
  static const std::vector<double> values = [] {
    std::mt19937_64 rng(2024);
    std::vector<double> v(kBatch);
    for (size_t i = 0; i < v.size(); i++) {
      if (i % 2 == 0) {
        std::uniform_real_distribution<double> everyday(-1e6, 1e6);
        v[i] = everyday(rng);
      } else {
        double x;
        do {
          uint64_t bits = rng();
          memcpy(&x, &bits, sizeof x);
        } while (!std::isfinite(x) || std::fabs(x) < 1e-30);
        v[i] = x;
      }
    }
    return v;
  }();
  return values;
}

const std::vector<uint64_t>& Integers() {
  static const std::vector<uint64_t> values = [] {
    std::mt19937_64 rng(7);
    std::vector<uint64_t> v(kBatch);
    for (uint64_t& x : v) x = rng() >> (rng() % 64);
    return v;
  }();
  return values;
}

void Report(benchmark::State& state, double ours, double peer) {
  double calls = (double)state.iterations() * kBatch;
  state.counters["ours_ns"] = ours / calls;
  state.counters["peer_ns"] = peer / calls;
  state.counters["ratio"] = ours / peer;
}

// Runs a batch through each formatter in turn; fn(formatter, buffer, i).
template <class Body>
void Compare(benchmark::State& state, Body body) {
  char buffer[512];
  double ours = 0, peer = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    for (int i = 0; i < kBatch; i++) body(Ours, buffer, i);
    benchmark::DoNotOptimize(buffer);
    auto t1 = Clock::now();
    for (int i = 0; i < kBatch; i++) body(Peer, buffer, i);
    benchmark::DoNotOptimize(buffer);
    auto t2 = Clock::now();
    ours += Nanos(t0, t1);
    peer += Nanos(t1, t2);
  }
  Report(state, ours, peer);
}

using Formatter = int (*)(char*, size_t, const char*, ...);

void BM_Integers(benchmark::State& state) {
  const std::vector<uint64_t>& v = Integers();
  Compare(state, [&](Formatter f, char* b, int i) {
    f(b, 512, "%d %5u %x %lld", (int)v[i], (unsigned)v[i], (unsigned)(v[i] >> 7), (long long)v[i]);
  });
}
BENCHMARK(BM_Integers);

void BM_OneInteger(benchmark::State& state) {
  const std::vector<uint64_t>& v = Integers();
  Compare(state, [&](Formatter f, char* b, int i) { f(b, 512, "%d", (int)v[i]); });
}
BENCHMARK(BM_OneInteger);

void BM_Strings(benchmark::State& state) {
  static const char* const words[] = {"alpha", "a", "gamma-delta-epsilon", "", "parts/library/GBLib"};
  Compare(state, [&](Formatter f, char* b, int i) {
    f(b, 512, "name=%s value=%-12s|%.4s|", words[i % 5], words[(i + 1) % 5], words[(i + 2) % 5]);
  });
}
BENCHMARK(BM_Strings);

void BM_GeneralDoubles(benchmark::State& state) {
  const std::vector<double>& v = Doubles();
  Compare(state, [&](Formatter f, char* b, int i) { f(b, 512, "%g", v[i]); });
}
BENCHMARK(BM_GeneralDoubles);

void BM_RoundTripDoubles(benchmark::State& state) {
  const std::vector<double>& v = Doubles();
  Compare(state, [&](Formatter f, char* b, int i) { f(b, 512, "%.17g", v[i]); });
}
BENCHMARK(BM_RoundTripDoubles);

void BM_FixedDoubles(benchmark::State& state) {
  const std::vector<double>& v = Doubles();
  Compare(state, [&](Formatter f, char* b, int i) { f(b, 512, "%.3f", v[2 * (i / 2)]); });
}
BENCHMARK(BM_FixedDoubles);

}  // namespace
