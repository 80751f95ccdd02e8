// The glob match (narrow and wide) and the simple wildcard match against the
// C library's fnmatch, timed in turns in the same rounds over the same file
// names (bench/peer_timing.h), and the many-star pattern
// "*a*a*a*a*a*a*a*a*b" against long runs of 'a', where plain backtracking
// would take exponential time. The C library has no matcher of 16-bit
// text: the wide glob's peer is fnmatch in a UTF-8 locale on the UTF-8 form
// of the same names, where it decodes pattern and name into wide characters
// and matches those, the peer's way of matching characters rather than
// bytes (the decoding is part of its time). Counters: ours_ns and peer_ns
// per match, ratio = ours / peer.
#include <benchmark/benchmark.h>
#include <fnmatch.h>
#include <locale.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "bench/peer_timing.h"
#include "runtime/text/pro_match.h"

namespace {

using namespace peer_timing;

// File names of a parts library: a stem, sometimes a version, an extension;
// with `chinese`, some stems are Chinese (UTF-8). Fixed seed.
std::vector<std::string> FileNames(int32_t n, bool chinese = false) {
  static const char* const kStems[] = {"bolt_m10",
                                       "nut_m8",
                                       "washer",
                                       "gear_z24",
                                       "shaft",
                                       "plate",
                                       "pin_6x30",
                                       "\xE5\x85\xAD\xE8\xA7\x92\xE8\x9E\xBA\xE6\xA0\x93_m10",
                                       "\xE5\x9E\xAB\xE5\x9C\x88"};
  static const char* const kExtensions[] = {".prt", ".asm", ".drw", ".prt.3", ".txt"};
  std::mt19937 rng(141);
  std::vector<std::string> names;
  for (int32_t i = 0; i < n; ++i) {
    std::string name = kStems[rng() % (chinese ? 9 : 7)];
    if (rng() % 2) name += "_v" + std::to_string(rng() % 20);
    name += kExtensions[rng() % 5];
    names.push_back(name);
  }
  return names;
}

// The UTF-16 form of UTF-8 text (characters below U+10000 only).
std::u16string Wide(const std::string& text) {
  std::u16string wide;
  for (size_t i = 0; i < text.size();) {
    const unsigned char b = (unsigned char)text[i];
    if (b < 0x80) {
      wide += (char16_t)b;
      i += 1;
    } else if (b < 0xE0) {
      wide += (char16_t)((b & 0x1F) << 6 | (text[i + 1] & 0x3F));
      i += 2;
    } else {
      wide += (char16_t)((b & 0x0F) << 12 | (text[i + 1] & 0x3F) << 6 | (text[i + 2] & 0x3F));
      i += 3;
    }
  }
  return wide;
}

// LC_CTYPE set to UTF-8 for the life of the object, for the wide peers.
struct Utf8Locale {
  std::string before = setlocale(LC_CTYPE, nullptr);
  bool ok = setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
  ~Utf8Locale() { setlocale(LC_CTYPE, before.c_str()); }
};

// Patterns both matchers read alike (no braces, no '^', classes closed).
const std::vector<std::string> kGlobPatterns = {"*.prt",          "bolt_m??.prt",   "[a-m]*.drw",
                                                "*_v[0-9]*.prt*", "[!bn]*_v1?.asm", "*m8*"};
const std::vector<std::string> kWildcardPatterns = {"*.prt", "bolt_m??.prt", "*_v1?.*", "*m8*", "g*z24*.asm"};

template <typename Ours>
void TimeAgainstFnmatch(benchmark::State& state, const std::vector<std::string>& patterns, Ours ours) {
  const std::vector<std::string> names = FileNames(1000);
  int64_t agree = 0;
  for (const std::string& pattern : patterns) {
    int32_t a = 0, b = 0;
    for (const std::string& name : names) {
      a += ours(pattern, name);
      b += fnmatch(pattern.c_str(), name.c_str(), 0) == 0;
    }
    agree += a == b;
  }
  int32_t matched = 0;
  Compare(
      state, (double)(patterns.size() * names.size()),
      [&] {
        for (const std::string& pattern : patterns)
          for (const std::string& name : names) matched += ours(pattern, name);
      },
      [&] {
        for (const std::string& pattern : patterns)
          for (const std::string& name : names) matched += fnmatch(pattern.c_str(), name.c_str(), 0) == 0;
      });
  benchmark::DoNotOptimize(matched);
  state.counters["agree"] = (double)agree / (double)patterns.size();
}

void BM_GlobMatch_vs_Fnmatch(benchmark::State& state) {
  TimeAgainstFnmatch(state, kGlobPatterns, [](const std::string& pattern, const std::string& name) {
    return pro_glob_match(pattern.c_str(), name.c_str(), 0);
  });
}
BENCHMARK(BM_GlobMatch_vs_Fnmatch);

// Names with some Chinese stems, ours in UTF-16, the peer's in UTF-8, both
// made outside the timing, as each caller has them.
void BM_WglobMatch_vs_Fnmatch(benchmark::State& state) {
  Utf8Locale utf8;
  if (!utf8.ok) {
    state.SkipWithError("no C.UTF-8 locale");
    return;
  }
  const std::vector<std::string> names = FileNames(1000, true);
  std::vector<std::u16string> wide_patterns, wide_names;
  for (const std::string& p : kGlobPatterns) wide_patterns.push_back(Wide(p));
  for (const std::string& n : names) wide_names.push_back(Wide(n));
  int64_t agree = 0;
  for (size_t p = 0; p < kGlobPatterns.size(); ++p) {
    int32_t a = 0, b = 0;
    for (size_t i = 0; i < names.size(); ++i) {
      a += pro_wglob_match(wide_patterns[p].c_str(), wide_names[i].c_str(), 0);
      b += fnmatch(kGlobPatterns[p].c_str(), names[i].c_str(), 0) == 0;
    }
    agree += a == b;
  }
  int32_t matched = 0;
  Compare(
      state, (double)(kGlobPatterns.size() * names.size()),
      [&] {
        for (const std::u16string& pattern : wide_patterns)
          for (const std::u16string& name : wide_names) matched += pro_wglob_match(pattern.c_str(), name.c_str(), 0);
      },
      [&] {
        for (const std::string& pattern : kGlobPatterns)
          for (const std::string& name : names) matched += fnmatch(pattern.c_str(), name.c_str(), 0) == 0;
      });
  benchmark::DoNotOptimize(matched);
  state.counters["agree"] = (double)agree / (double)kGlobPatterns.size();
}
BENCHMARK(BM_WglobMatch_vs_Fnmatch);

void BM_WildcardMatch_vs_Fnmatch(benchmark::State& state) {
  TimeAgainstFnmatch(state, kWildcardPatterns, [](const std::string& pattern, const std::string& name) {
    return pro_wildcard_match(name.c_str(), pattern.c_str());
  });
}
BENCHMARK(BM_WildcardMatch_vs_Fnmatch);

// "*a*a*a*a*a*a*a*a*b" against range(0) 'a' (no match) and range(0) 'a'
// followed by 'b' (a match); range(1): 0 glob, 1 wide glob (its peer in a
// UTF-8 locale, as above), 2 wildcard.
void BM_ManyStars_vs_Fnmatch(benchmark::State& state) {
  const char* pattern = "*a*a*a*a*a*a*a*a*b";
  const std::u16string wide_pattern = Wide(pattern);
  const std::string fail_text(state.range(0), 'a');
  const std::string match_text = fail_text + "b";
  const std::u16string wide_fail = Wide(fail_text), wide_match = Wide(match_text);
  const int64_t which = state.range(1);
  Utf8Locale utf8;
  if (which != 1) setlocale(LC_CTYPE, "C");
  // Short texts repeat, so that a round is long next to the clock.
  const int repeats = (int)std::max<int64_t>(1, 1000 / state.range(0));
  int32_t a = 0, b = 0;
  Compare(
      state, 2.0 * repeats,
      [&] {
        for (int r = 0; r < repeats; ++r)
          if (which == 0) {
            a = pro_glob_match(pattern, fail_text.c_str(), 0) + pro_glob_match(pattern, match_text.c_str(), 0);
          } else if (which == 1) {
            a = pro_wglob_match(wide_pattern.c_str(), wide_fail.c_str(), 0) +
                pro_wglob_match(wide_pattern.c_str(), wide_match.c_str(), 0);
          } else {
            a = pro_wildcard_match(fail_text.c_str(), pattern) + pro_wildcard_match(match_text.c_str(), pattern);
          }
      },
      [&] {
        for (int r = 0; r < repeats; ++r)
          b = (fnmatch(pattern, fail_text.c_str(), 0) == 0) + (fnmatch(pattern, match_text.c_str(), 0) == 0);
      });
  if (a != 1 || b != 1) state.SkipWithError("wrong result");
}
BENCHMARK(BM_ManyStars_vs_Fnmatch)
    ->Args({100, 0})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Args({10000, 2})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
