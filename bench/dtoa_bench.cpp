// btk_dtoa_digits against glibc snprintf and std::to_chars for the two
// common requests: 17 significant digits (a "%.17g" round-trip print) and 7
// ("%.6e"), on the same values, timed in turns in the same rounds. The peers
// write text, so ours lays its digits out as the same text ("-d.ddde+XX",
// as "%.16e" and to_chars scientific print it), checked equal to both
// before the timing: the three do the same work. Counters: ours_ns,
// snprintf_ns, to_chars_ns per value and ratio_snprintf, ratio_to_chars =
// ours / that peer (below 1: faster than the peer).
#include <stdio.h>
#include <string.h>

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

// The count digits and exponent k as "%.*e" prints them; a carry's extra
// digit is dropped (its value is 1000...).
char* Layout(char* p, const char* digits, int32_t count, int32_t k, int32_t negative) {
  if (negative) *p++ = '-';
  *p++ = digits[0];
  if (count > 1) {
    *p++ = '.';
    memcpy(p, digits + 1, (size_t)count - 1);
    p += count - 1;
  }
  *p++ = 'e';
  *p++ = k < 0 ? '-' : '+';
  int32_t e = k < 0 ? -k : k;
  if (e >= 100) {
    *p++ = (char)('0' + e / 100);
    e %= 100;
  }
  *p++ = (char)('0' + e / 10);
  *p++ = (char)('0' + e % 10);
  *p = 0;
  return p;
}

// The text of value to count significant digits by each of the three.
char* Ours(char* text, double value, int32_t count) {
  char buffer[BTK_DTOA_BUFFER_SIZE];
  char* digits;
  int32_t negative;
  int32_t k = btk_dtoa_digits(buffer, &digits, value, count, &negative, 'e');
  return Layout(text, digits, count, k, negative);
}
char* ToChars(char* text, double value, int32_t count) {
  char* end = std::to_chars(text, text + 63, value, std::chars_format::scientific, count - 1).ptr;
  *end = 0;
  return end;
}

// Batches of values through ours, snprintf and to_chars in turn.
void DigitBenchmark(benchmark::State& state, int32_t count, const char* format) {
  const std::vector<double>& values = Values();
  char text[3][64];
  for (double v : values) {
    Ours(text[0], v, count);
    snprintf(text[1], sizeof text[1], format, v);
    ToChars(text[2], v, count);
    if (strcmp(text[0], text[1]) != 0 || strcmp(text[0], text[2]) != 0) {
      state.SkipWithError("the texts differ");
      return;
    }
  }
  size_t next = 0;
  Rounds<3> rounds(state);
  for (auto _ : state) {
    const double* v = &values[next];
    next = (next + kBatch) & 1023;
    rounds.Run(
        [&] {
          for (int i = 0; i < kBatch; i++) benchmark::DoNotOptimize(Ours(text[0], v[i], count));
        },
        [&] {
          for (int i = 0; i < kBatch; i++) benchmark::DoNotOptimize(snprintf(text[1], sizeof text[1], format, v[i]));
        },
        [&] {
          for (int i = 0; i < kBatch; i++) benchmark::DoNotOptimize(ToChars(text[2], v[i], count));
        });
    benchmark::DoNotOptimize(text);
  }
  rounds.Report(state, kBatch, {"snprintf", "to_chars"});
}

void BM_DtoaDigits17(benchmark::State& state) { DigitBenchmark(state, 17, "%.16e"); }
void BM_DtoaDigits7(benchmark::State& state) { DigitBenchmark(state, 7, "%.6e"); }

BENCHMARK(BM_DtoaDigits17);
BENCHMARK(BM_DtoaDigits7);

}  // namespace
