// btk_dtoa_digits against glibc snprintf and std::to_chars for the two
// common requests: 17 significant digits (a "%.17g" round-trip print) and 7
// ("%.6e"), on the same values and timed in the same loop. Counters: ns per
// value of each, and ratio_snprintf, ratio_to_chars = ours / that peer
// (below 1: faster than the peer). The peers also lay the digits out as
// text; the digits are the whole of the work they share.
#include <stdio.h>

#include <charconv>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "basictk/baselib/srcrtl/btkdtoa.h"
#include "bench/peer_timing.h"

namespace {

using namespace peer_timing;

constexpr int kBatch = 64;

// Magnitudes from 1e-20 to 1e20 with random 53-bit mantissas, fixed seed.
const std::vector<double>& Values() {
  static const std::vector<double> values = [] {
    std::mt19937_64 rng(12345);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    std::vector<double> v(1024);
    for (double& x : v) {
      char text[32];
      snprintf(text, sizeof text, "1e%d", (int)(rng() % 41) - 20);
      x = mantissa(rng) * strtod(text, nullptr);
      if (rng() & 1) x = -x;
    }
    return v;
  }();
  return values;
}

// A batch of values through the digit generator, snprintf and to_chars in
// turn; count digits, format the same request for snprintf.
void DigitBenchmark(benchmark::State& state, int32_t count, const char* format) {
  const std::vector<double>& values = Values();
  char buffer[BTK_DTOA_BUFFER_SIZE];
  char text[64];
  char* digits;
  int32_t negative;
  size_t next = 0;
  double ours = 0, glibc = 0, to_chars = 0;
  for (auto _ : state) {
    const double* v = &values[next];
    next = (next + kBatch) & 1023;
    auto t0 = Clock::now();
    for (int i = 0; i < kBatch; i++) {
      int32_t k = btk_dtoa_digits(buffer, &digits, v[i], count, &negative, 'e');
      benchmark::DoNotOptimize(k);
      benchmark::DoNotOptimize(digits);
    }
    auto t1 = Clock::now();
    for (int i = 0; i < kBatch; i++) {
      snprintf(text, sizeof text, format, v[i]);
      benchmark::DoNotOptimize(text);
    }
    auto t2 = Clock::now();
    for (int i = 0; i < kBatch; i++) {
      std::to_chars(text, text + sizeof text, v[i], std::chars_format::scientific, count - 1);
      benchmark::DoNotOptimize(text);
    }
    auto t3 = Clock::now();
    ours += Nanos(t0, t1);
    glibc += Nanos(t1, t2);
    to_chars += Nanos(t2, t3);
  }
  const double calls = (double)state.iterations() * kBatch;
  state.counters["ours_ns"] = ours / calls;
  state.counters["snprintf_ns"] = glibc / calls;
  state.counters["to_chars_ns"] = to_chars / calls;
  state.counters["ratio_snprintf"] = ours / glibc;
  state.counters["ratio_to_chars"] = ours / to_chars;
}

void BM_DtoaDigits17(benchmark::State& state) { DigitBenchmark(state, 17, "%.16e"); }
void BM_DtoaDigits7(benchmark::State& state) { DigitBenchmark(state, 7, "%.6e"); }

BENCHMARK(BM_DtoaDigits17);
BENCHMARK(BM_DtoaDigits7);

}  // namespace
