// btk_vsnprintf against the formatting code a C++ user would otherwise
// pick, on the same values and timed in turns in the same rounds: glibc's
// vsnprintf with the same format, {fmt}'s format_to_n with the matching
// replacement fields, and std::to_chars with the same style and precision
// (the separators and padding of a format written by hand around it). Counters: ns per call of each, and
// ratio_glibc, ratio_fmt, ratio_to_chars = ours / that peer (below 1:
// faster than the peer).
#include <fmt/format.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <charconv>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "basictk/baselib/srcrtl/btkvsprintf.h"
#include "bench/peer_timing.h"

namespace {

using namespace peer_timing;

constexpr int kBatch = 256;
constexpr size_t kSize = 512;

int Ours(char* buffer, const char* format, ...) {
  va_list va;
  va_start(va, format);
  int n = btk_vsnprintf(buffer, (int64_t)kSize, format, va);
  va_end(va);
  return n;
}

int Glibc(char* buffer, const char* format, ...) {
  va_list va;
  va_start(va, format);
  int n = vsnprintf(buffer, kSize, format, va);
  va_end(va);
  return n;
}

// {fmt} into the same bounded buffer, terminated as snprintf terminates.
template <typename... Args>
void Fmt(char* buffer, fmt::format_string<Args...> format, Args&&... args) {
  auto result = fmt::format_to_n(buffer, kSize - 1, format, std::forward<Args>(args)...);
  *result.out = 0;
}

// std::to_chars pieces written by hand.
template <typename... Style>
char* ToChars(char* p, double v, Style... style) {
  return std::to_chars(p, p + 64, v, style...).ptr;
}
template <typename T>
char* ToChars(char* p, T v, int base = 10) {
  return std::to_chars(p, p + 64, v, base).ptr;
}
// A right-aligned field of `width` for a piece written at p.
template <typename T>
char* RightAligned(char* p, T v, int width) {
  char piece[24];
  char* end = std::to_chars(piece, piece + sizeof piece, v).ptr;
  int n = (int)(end - piece);
  for (; n < width; width--) *p++ = ' ';
  memcpy(p, piece, (size_t)n);
  return p + n;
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

// Runs a batch through ours and each peer in turns, in the same rounds
// (bench/peer_timing.h); each is a callable (buffer, i). A null to_chars
// peer is left out.
template <class Body>
auto Batch(char* buffer, Body& body) {
  return [buffer, &body] {
    for (int i = 0; i < kBatch; i++) body(buffer, i);
    benchmark::DoNotOptimize(buffer);
    benchmark::ClobberMemory();
  };
}

template <class Ours, class GlibcPeer, class FmtPeer, class ToCharsPeer>
void Compare(benchmark::State& state, Ours ours, GlibcPeer glibc, FmtPeer fmt_peer, ToCharsPeer to_chars) {
  char buffer[kSize];
  if constexpr (!std::is_same_v<ToCharsPeer, std::nullptr_t>) {
    Rounds<4> rounds(state);
    for (auto _ : state)
      rounds.Run(Batch(buffer, ours), Batch(buffer, glibc), Batch(buffer, fmt_peer), Batch(buffer, to_chars));
    rounds.Report(state, kBatch, {"glibc", "fmt", "to_chars"});
  } else {
    Rounds<3> rounds(state);
    for (auto _ : state) rounds.Run(Batch(buffer, ours), Batch(buffer, glibc), Batch(buffer, fmt_peer));
    rounds.Report(state, kBatch, {"glibc", "fmt"});
  }
}

void BM_Integers(benchmark::State& state) {
  const std::vector<uint64_t>& v = Integers();
  Compare(
      state,
      [&](char* b, int i) {
        Ours(b, "%d %5u %x %lld", (int)v[i], (unsigned)v[i], (unsigned)(v[i] >> 7), (long long)v[i]);
      },
      [&](char* b, int i) {
        Glibc(b, "%d %5u %x %lld", (int)v[i], (unsigned)v[i], (unsigned)(v[i] >> 7), (long long)v[i]);
      },
      [&](char* b, int i) {
        Fmt(b, "{} {:5} {:x} {}", (int)v[i], (unsigned)v[i], (unsigned)(v[i] >> 7), (long long)v[i]);
      },
      [&](char* b, int i) {
        char* p = ToChars(b, (int)v[i]);
        *p++ = ' ';
        p = RightAligned(p, (unsigned)v[i], 5);
        *p++ = ' ';
        p = ToChars(p, (unsigned)(v[i] >> 7), 16);
        *p++ = ' ';
        p = ToChars(p, (long long)v[i]);
        *p = 0;
      });
}
BENCHMARK(BM_Integers);

void BM_OneInteger(benchmark::State& state) {
  const std::vector<uint64_t>& v = Integers();
  Compare(
      state, [&](char* b, int i) { Ours(b, "%d", (int)v[i]); }, [&](char* b, int i) { Glibc(b, "%d", (int)v[i]); },
      [&](char* b, int i) { Fmt(b, "{}", (int)v[i]); }, [&](char* b, int i) { *ToChars(b, (int)v[i]) = 0; });
}
BENCHMARK(BM_OneInteger);

void BM_Strings(benchmark::State& state) {
  static const char* const words[] = {"alpha", "a", "gamma-delta-epsilon", "", "parts/library/GBLib"};
  Compare(
      state,
      [&](char* b, int i) {
        Ours(b, "name=%s value=%-12s|%.4s|", words[i % 5], words[(i + 1) % 5], words[(i + 2) % 5]);
      },
      [&](char* b, int i) {
        Glibc(b, "name=%s value=%-12s|%.4s|", words[i % 5], words[(i + 1) % 5], words[(i + 2) % 5]);
      },
      [&](char* b, int i) {
        Fmt(b, "name={} value={:<12}|{:.4}|", words[i % 5], words[(i + 1) % 5], words[(i + 2) % 5]);
      },
      nullptr);
}
BENCHMARK(BM_Strings);

void BM_GeneralDoubles(benchmark::State& state) {
  const std::vector<double>& v = Doubles();
  Compare(
      state, [&](char* b, int i) { Ours(b, "%g", v[i]); }, [&](char* b, int i) { Glibc(b, "%g", v[i]); },
      [&](char* b, int i) { Fmt(b, "{:g}", v[i]); },
      [&](char* b, int i) { *ToChars(b, v[i], std::chars_format::general, 6) = 0; });
}
BENCHMARK(BM_GeneralDoubles);

void BM_RoundTripDoubles(benchmark::State& state) {
  const std::vector<double>& v = Doubles();
  Compare(
      state, [&](char* b, int i) { Ours(b, "%.17g", v[i]); }, [&](char* b, int i) { Glibc(b, "%.17g", v[i]); },
      [&](char* b, int i) { Fmt(b, "{:.17g}", v[i]); },
      [&](char* b, int i) { *ToChars(b, v[i], std::chars_format::general, 17) = 0; });
}
BENCHMARK(BM_RoundTripDoubles);

void BM_FixedDoubles(benchmark::State& state) {
  const std::vector<double>& v = Doubles();
  // Everyday magnitudes only: "%.3f" of 1e300 is 300 digits in every formatter.
  Compare(
      state, [&](char* b, int i) { Ours(b, "%.3f", v[2 * (i / 2)]); },
      [&](char* b, int i) { Glibc(b, "%.3f", v[2 * (i / 2)]); },
      [&](char* b, int i) { Fmt(b, "{:.3f}", v[2 * (i / 2)]); },
      [&](char* b, int i) { *ToChars(b, v[2 * (i / 2)], std::chars_format::fixed, 3) = 0; });
}
BENCHMARK(BM_FixedDoubles);

}  // namespace
