// The wide-string library against std::u16string_view on the same texts in
// the same loop: length, ordinal compare, unit searches from either end,
// copy and substring search. Counters: ours_ns and peer_ns per call,
// ratio = ours / peer.
#include <benchmark/benchmark.h>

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

// Times `ours` and `peer` over every text of the set, once per iteration.
template <typename Ours, typename Peer>
void Compare(benchmark::State& state, Ours ours_call, Peer peer_call) {
  const std::vector<std::u16string> texts = Texts((size_t)state.range(0), kTexts);
  double ours = 0, peer = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    for (size_t i = 0; i < kTexts; ++i) ours_call(texts[i], texts[(i + 1) % kTexts]);
    auto t1 = Clock::now();
    for (size_t i = 0; i < kTexts; ++i) peer_call(texts[i], texts[(i + 1) % kTexts]);
    auto t2 = Clock::now();
    ours += Nanos(t0, t1);
    peer += Nanos(t1, t2);
  }
  Report(state, ours, peer, (double)state.iterations() * kTexts);
}

void BM_Wcslen(benchmark::State& state) {
  Compare(
      state, [](const std::u16string& a, const std::u16string&) { benchmark::DoNotOptimize(pro_wcslen(a.c_str())); },
      [](const std::u16string& a, const std::u16string&) {
        benchmark::DoNotOptimize(std::u16string_view(a.c_str()).size());
      });
}
BENCHMARK(BM_Wcslen)->Arg(8)->Arg(64)->Arg(1024);

void BM_Wcscmp(benchmark::State& state) {
  Compare(
      state,
      [](const std::u16string& a, const std::u16string& b) {
        benchmark::DoNotOptimize(pro_wcscmp(a.c_str(), b.c_str()));
      },
      [](const std::u16string& a, const std::u16string& b) {
        benchmark::DoNotOptimize(std::u16string_view(a.c_str()).compare(std::u16string_view(b.c_str())));
      });
}
BENCHMARK(BM_Wcscmp)->Arg(8)->Arg(64)->Arg(1024);

void BM_Wcschr(benchmark::State& state) {
  Compare(
      state,
      [](const std::u16string& a, const std::u16string&) {
        benchmark::DoNotOptimize(pro_wcschr(a.c_str(), u'\x7777'));
      },
      [](const std::u16string& a, const std::u16string&) {
        benchmark::DoNotOptimize(std::u16string_view(a.c_str()).find(u'\x7777'));
      });
}
BENCHMARK(BM_Wcschr)->Arg(8)->Arg(64)->Arg(1024);

void BM_Wcsrchr(benchmark::State& state) {
  Compare(
      state,
      [](const std::u16string& a, const std::u16string&) { benchmark::DoNotOptimize(pro_wcsrchr(a.c_str(), u'b')); },
      [](const std::u16string& a, const std::u16string&) {
        benchmark::DoNotOptimize(std::u16string_view(a.c_str()).rfind(u'b'));
      });
}
BENCHMARK(BM_Wcsrchr)->Arg(8)->Arg(64)->Arg(1024);

void BM_Wcscpy(benchmark::State& state) {
  static char16_t out[2048];
  Compare(
      state,
      [](const std::u16string& a, const std::u16string&) { benchmark::DoNotOptimize(pro_wcscpy(out, a.c_str())); },
      [](const std::u16string& a, const std::u16string&) {
        const std::u16string_view v(a.c_str());
        out[v.copy(out, v.size())] = 0;
        benchmark::DoNotOptimize(out);
      });
}
BENCHMARK(BM_Wcscpy)->Arg(8)->Arg(64)->Arg(1024);

void BM_WcsFind(benchmark::State& state) {
  Compare(
      state,
      [](const std::u16string& a, const std::u16string&) {
        benchmark::DoNotOptimize(pro_wcs_find(a.c_str(), u"a\x8000\xFF21\x8000"));
      },
      [](const std::u16string& a, const std::u16string&) {
        benchmark::DoNotOptimize(std::u16string_view(a.c_str()).find(u"a\x8000\xFF21\x8000"));
      });
}
BENCHMARK(BM_WcsFind)->Arg(64)->Arg(1024);

}  // namespace
