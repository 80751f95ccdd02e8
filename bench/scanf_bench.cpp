// The scanf engine (btk_sscanf) against glibc's sscanf and against the
// bare conversion (strtol, strtod) on integers and doubles, and on UTF-8
// words read into wide targets (glibc reads them as bytes). Each engine
// benchmark reports its own time over the same texts divided by each
// peer's, as the counters "ratio_sscanf" and "ratio_strtol" /
// "ratio_strtod" (below 1: faster than the peer), like printf_bench.
#include <stdio.h>
#include <stdlib.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "basictk/baselib/srcrtl/btkscanf.h"

namespace {

typedef std::chrono::steady_clock Clock;

// 1024 integer texts of 1 to 9 digits with a sign now and then.
const std::vector<std::string>& IntegerTexts() {
  static const std::vector<std::string> texts = [] {
    std::mt19937 rng(135);
    std::vector<std::string> v(1024);
    for (std::string& s : v) {
      int digits = 1 + (int)(rng() % 9);
      if (rng() % 4 == 0) s += '-';
      for (int i = 0; i < digits; ++i) s += (char)('0' + rng() % 10);
    }
    return v;
  }();
  return texts;
}

// 1024 double texts as "%.17g" prints them, magnitudes 1e-20 to 1e20.
const std::vector<std::string>& DoubleTexts() {
  static const std::vector<std::string> texts = [] {
    std::mt19937_64 rng(4135);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    std::vector<std::string> v(1024);
    for (std::string& s : v) {
      char text[40];
      double x = mantissa(rng) * strtod(("1e" + std::to_string((int)(rng() % 41) - 20)).c_str(), nullptr);
      snprintf(text, sizeof text, "%.17g", (rng() & 1) ? -x : x);
      s = text;
    }
    return v;
  }();
  return texts;
}

// 1024 UTF-8 words of 2 to 12 characters, ASCII letters mixed with
// Chinese ones and now and then one beyond U+FFFF, followed by a space.
const std::vector<std::string>& WordTexts() {
  static const std::vector<std::string> texts = [] {
    const char* const pieces[] = {
        "a", "Q", "\xE5\x85\xAD", "\xE8\xA7\x92", "\xE5\xA4\xB4", "\xC3\xA9", "\xF0\x9F\x98\x80"};
    std::mt19937 rng(235);
    std::vector<std::string> v(1024);
    for (std::string& s : v) {
      int characters = 2 + (int)(rng() % 11);
      for (int i = 0; i < characters; ++i) s += pieces[rng() % 13 < 12 ? rng() % 6 : 6];
      s += " rest";
    }
    return v;
  }();
  return texts;
}

// Nanoseconds per text of one conversion function over the texts.
template <typename Convert>
double Nanoseconds(const std::vector<std::string>& texts, Convert convert) {
  const int passes = 100;
  Clock::time_point start = Clock::now();
  for (int p = 0; p < passes; ++p)
    for (const std::string& s : texts) convert(s.c_str());
  std::chrono::duration<double, std::nano> spent = Clock::now() - start;
  return spent.count() / (passes * (double)texts.size());
}

template <typename Convert>
void Run(benchmark::State& state, const std::vector<std::string>& texts, Convert convert) {
  size_t i = 0;
  for (auto _ : state) {
    convert(texts[i].c_str());
    i = (i + 1) & 1023;
  }
  state.SetItemsProcessed(state.iterations());
}

auto btk_int = [](const char* s) {
  int32_t v;
  btk_sscanf(s, "%d", &v);
  benchmark::DoNotOptimize(v);
};
auto glibc_int = [](const char* s) {
  int v;
  sscanf(s, "%d", &v);
  benchmark::DoNotOptimize(v);
};
auto strtol_int = [](const char* s) { benchmark::DoNotOptimize(strtol(s, nullptr, 10)); };
auto btk_double = [](const char* s) {
  double v;
  btk_sscanf(s, "%lf", &v);
  benchmark::DoNotOptimize(v);
};
auto glibc_double = [](const char* s) {
  double v;
  sscanf(s, "%lf", &v);
  benchmark::DoNotOptimize(v);
};
auto strtod_double = [](const char* s) { benchmark::DoNotOptimize(strtod(s, nullptr)); };
auto btk_wide_word = [](const char* s) {
  char16_t word[64];
  btk_sscanf(s, "%S", word);
  benchmark::DoNotOptimize(word);
};
auto glibc_word = [](const char* s) {
  char word[64];
  sscanf(s, "%63s", word);
  benchmark::DoNotOptimize(word);
};

void BM_Integer_BtkSscanf(benchmark::State& state) {
  const std::vector<std::string>& texts = IntegerTexts();
  Run(state, texts, btk_int);
  double ours = Nanoseconds(texts, btk_int);
  state.counters["ratio_sscanf"] = ours / Nanoseconds(texts, glibc_int);
  state.counters["ratio_strtol"] = ours / Nanoseconds(texts, strtol_int);
}
void BM_Integer_GlibcSscanf(benchmark::State& state) { Run(state, IntegerTexts(), glibc_int); }
void BM_Integer_Strtol(benchmark::State& state) { Run(state, IntegerTexts(), strtol_int); }

void BM_Double_BtkSscanf(benchmark::State& state) {
  const std::vector<std::string>& texts = DoubleTexts();
  Run(state, texts, btk_double);
  double ours = Nanoseconds(texts, btk_double);
  state.counters["ratio_sscanf"] = ours / Nanoseconds(texts, glibc_double);
  state.counters["ratio_strtod"] = ours / Nanoseconds(texts, strtod_double);
}
void BM_Double_GlibcSscanf(benchmark::State& state) { Run(state, DoubleTexts(), glibc_double); }
void BM_Double_Strtod(benchmark::State& state) { Run(state, DoubleTexts(), strtod_double); }

void BM_WideWord_BtkSscanf(benchmark::State& state) {
  const std::vector<std::string>& texts = WordTexts();
  Run(state, texts, btk_wide_word);
  state.counters["ratio_sscanf"] = Nanoseconds(texts, btk_wide_word) / Nanoseconds(texts, glibc_word);
}
void BM_Word_GlibcSscanf(benchmark::State& state) { Run(state, WordTexts(), glibc_word); }

BENCHMARK(BM_Integer_BtkSscanf);
BENCHMARK(BM_Integer_GlibcSscanf);
BENCHMARK(BM_Integer_Strtol);
BENCHMARK(BM_Double_BtkSscanf);
BENCHMARK(BM_Double_GlibcSscanf);
BENCHMARK(BM_Double_Strtod);
BENCHMARK(BM_WideWord_BtkSscanf);
BENCHMARK(BM_Word_GlibcSscanf);

}  // namespace
