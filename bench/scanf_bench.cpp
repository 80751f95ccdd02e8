// The scanf engine (btk_sscanf) against glibc's sscanf and against the
// bare conversion (strtol, strtod) on integers and doubles, and on UTF-8
// words read into wide targets. Each round runs the engine and every peer
// over the same 1,024 texts, in turns (bench/peer_timing.h). Counters:
// ours_ns and <peer>_ns per text, ratio_sscanf and ratio_strtol /
// ratio_strtod = ours / that peer (below 1: faster than the peer).
#include <locale.h>
#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>

#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "basictk/baselib/srcrtl/btkscanf.h"
#include "bench/peer_timing.h"

namespace {

using namespace peer_timing;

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

// Runs ours and the peers, each a function of one text, over every text
// per round.
template <size_t N, typename... Converts>
void Race(benchmark::State& state, const std::vector<std::string>& texts, const std::array<const char*, N - 1>& peers,
          Converts... converts) {
  Rounds<N> rounds(state);
  for (auto _ : state)
    rounds.Run([&] {
      for (const std::string& s : texts) converts(s.c_str());
    }...);
  rounds.Report(state, (double)texts.size(), peers);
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
// The C library's wide word: "%ls" decodes the UTF-8 into wide characters
// (the C library's are 32-bit), the work the engine's "%S" does into
// 16-bit units. It needs a UTF-8 locale, which the benchmark sets.
auto glibc_wide_word = [](const char* s) {
  wchar_t word[64];
  sscanf(s, "%63ls", word);
  benchmark::DoNotOptimize(word);
};

void BM_Integer(benchmark::State& state) {
  Race<3>(state, IntegerTexts(), {"sscanf", "strtol"}, btk_int, glibc_int, strtol_int);
}
void BM_Double(benchmark::State& state) {
  Race<3>(state, DoubleTexts(), {"sscanf", "strtod"}, btk_double, glibc_double, strtod_double);
}

void BM_WideWord(benchmark::State& state) {
  const std::string before = setlocale(LC_CTYPE, nullptr);
  if (setlocale(LC_CTYPE, "C.UTF-8") == nullptr) {
    state.SkipWithError("no C.UTF-8 locale");
    return;
  }
  // Both read the same characters: a unit of ours beyond U+FFFF is a pair.
  for (const std::string& s : WordTexts()) {
    char16_t ours[64];
    wchar_t peer[64];
    btk_sscanf(s.c_str(), "%S", ours);
    sscanf(s.c_str(), "%63ls", peer);
    size_t characters = 0;
    for (const char16_t* u = ours; *u != 0; ++u) characters += (*u & 0xFC00) != 0xDC00;
    if (characters != wcslen(peer)) {
      state.SkipWithError("the words differ");
      setlocale(LC_CTYPE, before.c_str());
      return;
    }
  }
  Race<2>(state, WordTexts(), {"sscanf"}, btk_wide_word, glibc_wide_word);
  setlocale(LC_CTYPE, before.c_str());
}

BENCHMARK(BM_Integer);
BENCHMARK(BM_Double);
BENCHMARK(BM_WideWord);

}  // namespace
