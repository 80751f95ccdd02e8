// The glob match (narrow and wide) and the simple wildcard match against the
// C library's fnmatch, timed in the same loop over the same file names, and
// the many-star pattern "*a*a*a*a*a*a*a*a*b" against long runs of 'a', where
// plain backtracking would take exponential time. Counters: ours_ns and
// peer_ns per match, ratio = ours / peer.
#include <benchmark/benchmark.h>
#include <fnmatch.h>

#include <random>
#include <string>
#include <vector>

#include "bench/peer_timing.h"
#include "runtime/text/pro_match.h"

namespace {

using namespace peer_timing;

// File names of a parts library: a stem, sometimes a version, an extension.
std::vector<std::string> FileNames(int32_t n) {
  static const char* const kStems[] = {"bolt_m10", "nut_m8", "washer", "gear_z24", "shaft", "plate", "pin_6x30"};
  static const char* const kExtensions[] = {".prt", ".asm", ".drw", ".prt.3", ".txt"};
  std::mt19937 rng(141);
  std::vector<std::string> names;
  for (int32_t i = 0; i < n; ++i) {
    std::string name = kStems[rng() % 7];
    if (rng() % 2) name += "_v" + std::to_string(rng() % 20);
    name += kExtensions[rng() % 5];
    names.push_back(name);
  }
  return names;
}

// Patterns both matchers read alike (no braces, no '^', classes closed).
const std::vector<std::string> kGlobPatterns = {"*.prt",          "bolt_m??.prt",   "[a-m]*.drw",
                                                "*_v[0-9]*.prt*", "[!bn]*_v1?.asm", "*m8*"};
const std::vector<std::string> kWildcardPatterns = {"*.prt", "bolt_m??.prt", "*_v1?.*", "*m8*", "g*z24*.asm"};

template <typename Ours>
void TimeAgainstFnmatch(benchmark::State& state, const std::vector<std::string>& patterns, Ours ours) {
  const std::vector<std::string> names = FileNames(1000);
  double ours_ns = 0, peer_ns = 0;
  int64_t agree = 0, operations = 0;
  for (auto _ : state) {
    for (const std::string& pattern : patterns) {
      int32_t a = 0, b = 0;
      auto t0 = Clock::now();
      for (const std::string& name : names) a += ours(pattern, name);
      auto t1 = Clock::now();
      for (const std::string& name : names) b += fnmatch(pattern.c_str(), name.c_str(), 0) == 0;
      auto t2 = Clock::now();
      benchmark::DoNotOptimize(a);
      benchmark::DoNotOptimize(b);
      ours_ns += Nanos(t0, t1);
      peer_ns += Nanos(t1, t2);
      agree += a == b;
      operations += (int64_t)names.size();
    }
  }
  Report(state, ours_ns, peer_ns, (double)operations);
  state.counters["agree"] = (double)agree / (double)(state.iterations() * patterns.size());
}

void BM_GlobMatch_vs_Fnmatch(benchmark::State& state) {
  TimeAgainstFnmatch(state, kGlobPatterns, [](const std::string& pattern, const std::string& name) {
    return pro_glob_match(pattern.c_str(), name.c_str(), 0);
  });
}
BENCHMARK(BM_GlobMatch_vs_Fnmatch);

void BM_WglobMatch_vs_Fnmatch(benchmark::State& state) {
  // The wide texts are made outside the timing, as a wide caller has them.
  std::vector<std::u16string> wide_patterns;
  for (const std::string& p : kGlobPatterns) wide_patterns.emplace_back(p.begin(), p.end());
  const std::vector<std::string> names = FileNames(1000);
  std::vector<std::u16string> wide_names;
  for (const std::string& n : names) wide_names.emplace_back(n.begin(), n.end());
  double ours_ns = 0, peer_ns = 0;
  int64_t operations = 0;
  for (auto _ : state) {
    for (size_t p = 0; p < kGlobPatterns.size(); ++p) {
      int32_t a = 0, b = 0;
      auto t0 = Clock::now();
      for (const std::u16string& name : wide_names) a += pro_wglob_match(wide_patterns[p].c_str(), name.c_str(), 0);
      auto t1 = Clock::now();
      for (const std::string& name : names) b += fnmatch(kGlobPatterns[p].c_str(), name.c_str(), 0) == 0;
      auto t2 = Clock::now();
      benchmark::DoNotOptimize(a);
      benchmark::DoNotOptimize(b);
      ours_ns += Nanos(t0, t1);
      peer_ns += Nanos(t1, t2);
      operations += (int64_t)names.size();
    }
  }
  Report(state, ours_ns, peer_ns, (double)operations);
}
BENCHMARK(BM_WglobMatch_vs_Fnmatch);

void BM_WildcardMatch_vs_Fnmatch(benchmark::State& state) {
  TimeAgainstFnmatch(state, kWildcardPatterns, [](const std::string& pattern, const std::string& name) {
    return pro_wildcard_match(name.c_str(), pattern.c_str());
  });
}
BENCHMARK(BM_WildcardMatch_vs_Fnmatch);

// "*a*a*a*a*a*a*a*a*b" against range(0) 'a' (no match) and range(0) 'a'
// followed by 'b' (a match); range(1): 0 glob, 1 wide glob, 2 wildcard.
void BM_ManyStars_vs_Fnmatch(benchmark::State& state) {
  const char* pattern = "*a*a*a*a*a*a*a*a*b";
  const std::u16string wide_pattern(pattern, pattern + 18);
  const std::string fail_text(state.range(0), 'a');
  const std::string match_text = fail_text + "b";
  const std::u16string wide_fail(fail_text.begin(), fail_text.end()), wide_match(match_text.begin(), match_text.end());
  const int64_t which = state.range(1);
  double ours_ns = 0, peer_ns = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    int32_t a = 0;
    if (which == 0) {
      a = pro_glob_match(pattern, fail_text.c_str(), 0) + pro_glob_match(pattern, match_text.c_str(), 0);
    } else if (which == 1) {
      a = pro_wglob_match(wide_pattern.c_str(), wide_fail.c_str(), 0) +
          pro_wglob_match(wide_pattern.c_str(), wide_match.c_str(), 0);
    } else {
      a = pro_wildcard_match(fail_text.c_str(), pattern) + pro_wildcard_match(match_text.c_str(), pattern);
    }
    auto t1 = Clock::now();
    int32_t b = (fnmatch(pattern, fail_text.c_str(), 0) == 0) + (fnmatch(pattern, match_text.c_str(), 0) == 0);
    auto t2 = Clock::now();
    if (a != 1 || b != 1) state.SkipWithError("wrong result");
    ours_ns += Nanos(t0, t1);
    peer_ns += Nanos(t1, t2);
  }
  Report(state, ours_ns, peer_ns, 2.0 * (double)state.iterations());
}
BENCHMARK(BM_ManyStars_vs_Fnmatch)
    ->Args({100, 0})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Args({10000, 2})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
