// btk_dtoa_digits against glibc snprintf for the two common requests:
// 17 significant digits (a "%.17g" round-trip print) and 7 ("%.6e"). Each
// digit benchmark also reports snprintf's time over the same values divided
// by its own, as the counter "x_snprintf" (above 1: faster than snprintf).
#include <stdio.h>

#include <chrono>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "basictk/baselib/srcrtl/btkdtoa.h"

namespace {

typedef std::chrono::steady_clock Clock;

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

double SnprintfNanoseconds(const char* format) {
  const std::vector<double>& values = Values();
  char text[64];
  const int passes = 200;
  Clock::time_point start = Clock::now();
  for (int p = 0; p < passes; p++)
    for (double v : values) {
      snprintf(text, sizeof text, format, v);
      benchmark::DoNotOptimize(text);
    }
  std::chrono::duration<double, std::nano> spent = Clock::now() - start;
  return spent.count() / (passes * values.size());
}

void DigitBenchmark(benchmark::State& state, int32_t count, const char* format) {
  const std::vector<double>& values = Values();
  char buffer[BTK_DTOA_BUFFER_SIZE];
  char* digits;
  int32_t negative;
  size_t i = 0;
  Clock::time_point start = Clock::now();
  for (auto _ : state) {
    int32_t k = btk_dtoa_digits(buffer, &digits, values[i++ & 1023], count, &negative, 'e');
    benchmark::DoNotOptimize(k);
    benchmark::DoNotOptimize(digits);
  }
  std::chrono::duration<double, std::nano> spent = Clock::now() - start;
  double ours = spent.count() / (double)state.iterations();
  state.counters["x_snprintf"] = SnprintfNanoseconds(format) / ours;
}

void SnprintfBenchmark(benchmark::State& state, const char* format) {
  const std::vector<double>& values = Values();
  char text[64];
  size_t i = 0;
  for (auto _ : state) {
    snprintf(text, sizeof text, format, values[i++ & 1023]);
    benchmark::DoNotOptimize(text);
  }
}

void BM_DtoaDigits17(benchmark::State& state) { DigitBenchmark(state, 17, "%.17g"); }
void BM_Snprintf17g(benchmark::State& state) { SnprintfBenchmark(state, "%.17g"); }
void BM_DtoaDigits7(benchmark::State& state) { DigitBenchmark(state, 7, "%.6e"); }
void BM_Snprintf6e(benchmark::State& state) { SnprintfBenchmark(state, "%.6e"); }

BENCHMARK(BM_DtoaDigits17);
BENCHMARK(BM_Snprintf17g);
BENCHMARK(BM_DtoaDigits7);
BENCHMARK(BM_Snprintf6e);

}  // namespace
