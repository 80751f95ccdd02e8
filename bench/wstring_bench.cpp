// The wide-string library against the standard library on the same texts
// in the same rounds: length, ordinal compare, unit searches from either
// end, copy and substring search. Ours reads terminated text and finds the
// end as it goes; the peer holds each text as a std::u16string_view made
// before the timing, so it knows every length and never looks for a
// terminator: where the job does not need the end (compare, the searches)
// the peer's work is a part of ours. Where it does (length, copy), the peer
// measures the length of the terminated text once, as a caller holding
// only the pointer must. Counters as in bench/peer_timing.h.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "bench/peer_timing.h"
#include "runtime/text/pro_format.h"
#include "runtime/text/pro_wstring.h"

namespace {

using namespace peer_timing;

// Texts of the given length over a small alphabet with units on both sides
// of 0x8000, so that compares run long before they differ.
std::vector<std::u16string> Texts(size_t length, size_t count) {
  std::mt19937 rng(5);
  const char16_t units[] = {u'a', u'b', u'c', 0x00E9, 0x4E2D, 0x8000, 0xFF21};
  std::vector<std::u16string> texts;
  for (size_t i = 0; i < count; ++i) {
    std::u16string s(length, u'a');
    // A shared prefix, then a random tail.
    for (size_t k = length * 3 / 4; k < length; ++k) s[k] = units[rng() % 7];
    texts.push_back(s);
  }
  return texts;
}

constexpr size_t kTexts = 64;

// Times `ours` on the terminated texts and `peer` on their views, each over
// every text of the set (passes times, so that a round of short texts
// still takes microseconds) once per round.
template <typename Ours, typename Peer>
void Race(benchmark::State& state, Ours ours_call, Peer peer_call) {
  const std::vector<std::u16string> texts = Texts((size_t)state.range(0), kTexts);
  const std::vector<std::u16string_view> views(texts.begin(), texts.end());
  const size_t passes = std::max<size_t>(1, 4096 / texts[0].size());
  Compare(
      state, (double)(passes * kTexts),
      [&] {
        for (size_t p = 0; p < passes; ++p)
          for (size_t i = 0; i < kTexts; ++i) ours_call(texts[i].c_str(), texts[(i + 1) % kTexts].c_str());
      },
      [&] {
        for (size_t p = 0; p < passes; ++p)
          for (size_t i = 0; i < kTexts; ++i) peer_call(views[i], views[(i + 1) % kTexts]);
      });
}

using Terminated = const char16_t*;
using View = std::u16string_view;

// Both read the text through to its terminator.
void BM_Wcslen(benchmark::State& state) {
  Race(
      state, [](Terminated a, Terminated) { benchmark::DoNotOptimize(pro_wcslen(a)); },
      [](View a, View) { benchmark::DoNotOptimize(std::char_traits<char16_t>::length(a.data())); });
}
BENCHMARK(BM_Wcslen)->Arg(8)->Arg(64)->Arg(1024);

void BM_Wcscmp(benchmark::State& state) {
  Race(
      state, [](Terminated a, Terminated b) { benchmark::DoNotOptimize(pro_wcscmp(a, b)); },
      [](View a, View b) { benchmark::DoNotOptimize(a.compare(b)); });
}
BENCHMARK(BM_Wcscmp)->Arg(8)->Arg(64)->Arg(1024);

// A unit absent from the texts: both read every unit.
void BM_Wcschr(benchmark::State& state) {
  Race(
      state, [](Terminated a, Terminated) { benchmark::DoNotOptimize(pro_wcschr(a, u'\x7777')); },
      [](View a, View) { benchmark::DoNotOptimize(a.find(u'\x7777')); });
}
BENCHMARK(BM_Wcschr)->Arg(8)->Arg(64)->Arg(1024);

// A unit absent from the texts, so that both read every unit: for a unit
// near the end, the peer knowing the end would stop after a few units while
// a terminated text has to be read through, whatever the search.
void BM_Wcsrchr(benchmark::State& state) {
  Race(
      state, [](Terminated a, Terminated) { benchmark::DoNotOptimize(pro_wcsrchr(a, u'\x7777')); },
      [](View a, View) { benchmark::DoNotOptimize(a.rfind(u'\x7777')); });
}
BENCHMARK(BM_Wcsrchr)->Arg(8)->Arg(64)->Arg(1024);

// The copy with its terminator; the peer measures the text, then copies.
void BM_Wcscpy(benchmark::State& state) {
  static char16_t out[2048];
  Race(
      state,
      [](Terminated a, Terminated) {
        benchmark::DoNotOptimize(pro_wcscpy(out, a));
        benchmark::ClobberMemory();
      },
      [](View a, View) {
        const size_t n = std::char_traits<char16_t>::length(a.data());
        std::char_traits<char16_t>::copy(out, a.data(), n + 1);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
      });
}
BENCHMARK(BM_Wcscpy)->Arg(8)->Arg(64)->Arg(1024);

void BM_WcsFind(benchmark::State& state) {
  Race(
      state, [](Terminated a, Terminated) { benchmark::DoNotOptimize(pro_wcs_find(a, u"a\x8000\xFF21\x8000")); },
      [](View a, View) { benchmark::DoNotOptimize(a.find(u"a\x8000\xFF21\x8000")); });
}
BENCHMARK(BM_WcsFind)->Arg(64)->Arg(1024);

}  // namespace
