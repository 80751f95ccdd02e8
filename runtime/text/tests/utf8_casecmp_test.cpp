// The case-free compare over ill-formed UTF-8: stray continuation bytes,
// cut-short and overlong sequences on either side, checked against a model
// that folds each well-formed character (ICU's full default folding) and
// compares every other byte as it stands. The compares run in a child under
// an alarm, so one that never returns fails the test instead of hanging it.
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "runtime/text/btk_utf8_rtl.h"

namespace {

// The model: each well-formed character replaced by its folding, each byte
// of anything else kept, then plain unsigned byte order.
std::string ModelFold(const std::string& text) {
  std::string out;
  const uint8_t* s = reinterpret_cast<const uint8_t*>(text.data());
  const int32_t length = static_cast<int32_t>(text.size());
  for (int32_t i = 0; i < length;) {
    int32_t next = i;
    UChar32 c;
    U8_NEXT(s, next, length, c);
    if (c < 0) {
      out += text[static_cast<size_t>(i++)];
      continue;
    }
    UChar source[2], folded[32];
    int32_t units = 0;
    U16_APPEND_UNSAFE(source, units, c);
    UErrorCode error = U_ZERO_ERROR;
    int32_t n = u_strFoldCase(folded, 32, source, units, U_FOLD_CASE_DEFAULT, &error);
    char bytes[4 * 32];
    int32_t m = 0;
    u_strToUTF8(bytes, sizeof bytes, &m, folded, n, &error);
    out.append(bytes, static_cast<size_t>(m));
    i = next;
  }
  return out;
}

int Sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

int ModelCompare(const std::string& a, const std::string& b) { return Sign(ModelFold(a).compare(ModelFold(b))); }

// Bytes with a hex escape for every one outside printable ASCII.
std::string Shown(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    char hex[8];
    snprintf(hex, sizeof hex, c >= 0x20 && c < 0x7F ? "%c" : "\\x%02X", c);
    out += hex;
  }
  return out;
}

// The pair under compare, written out by the alarm's handler.
char g_current[512];
size_t g_current_length;

void Describe(const std::string& what) { g_current_length = what.copy(g_current, sizeof g_current); }

void OnAlarm(int) {
  const char head[] = "the compare never returned: ";
  (void)!write(2, head, sizeof head - 1);
  (void)!write(2, g_current, g_current_length);
  _exit(4);
}

// Compares a and b (as terminated texts, or with their lengths) and checks
// the sign against the model; the mismatch is added to *failures.
void Check(const std::string& a, const std::string& b, bool counted, std::string* failures) {
  std::string pair = "'" + Shown(a) + "' vs '" + Shown(b) + "'" + (counted ? " (counted)" : "") + "\n";
  Describe(pair);
  int32_t got = counted ? btk_utf8_casecmp(a.data(), static_cast<int32_t>(a.size()), b.data(),
                                           static_cast<int32_t>(b.size()), 0, nullptr)
                        : btk_utf8_casecmp(a.c_str(), -1, b.c_str(), -1, 0, nullptr);
  int want = ModelCompare(a, b);
  if (Sign(got) != want)
    *failures += "got " + std::to_string(Sign(got)) + ", want " + std::to_string(want) + ": " + pair;
}

// Named pairs: a foldable character before a stray continuation byte (the
// compare once stepped back into that character again and again), cut-short
// and overlong forms, each on either side.
const char* const kNamed[][2] = {
    {"ru", "R\x97"},
    {"R\x97", "ru"},
    {"R\x97", "r\x97"},
    {"R\x97x", "r\x97X"},
    {"\xC3\x89\x80", "\xC3\xA9\x81"},                  // capital E acute, stray byte
    {"\xE2\x84\xAA\xBF", "k\xBF"},                     // Kelvin sign, stray byte
    {"\xC3\x9F\x90", "ss\x90"},                        // sharp s, stray byte
    {"\xF0\x90\x90\x80\x80", "\xF0\x90\x90\xA8\x81"},  // Deseret capital, stray byte
    {"A\x80\x80\x80\x80", "a\x80\x80\x80\x81"},
    {"\xE2\x84", "k"},  // cut-short Kelvin sign
    {"K\xE2\x84", "k\xE2\x84"},
    {"\xC3", "\xC3\xA9"},
    // A cut-short sequence that matches the first bytes of a character on
    // the other side: its bytes meet that character's folding, whether the
    // text ends there or another character follows.
    {"\xC3", "\xC3\x9F"},
    {"\xE2\x84", "\xE2\x84\xAA"},
    {"\xE2\x84\xEF\xAC\x81", "\xE2\x84\xAA"},
    {"\xF0\x90\x90\xCE\xA3s", "\xF0\x90\x90\x90\xCE\xA3S"},
    {"\xC1\x81", "a"},  // overlong A
    {"\xC1\x81", "A"},
    {"\xE0\x80\xC1", "\xE0\x80\xE1"},
    {"\xC0\xAF", "/"},
    {"\xED\xA0\x80", "\xED\xA0\x81"},  // encoded surrogates
    {"\xFE", "\xFF"},
};

// Pieces of the random texts, one space between them: letters with and
// without foldings; stray continuation bytes; sequences cut short; an
// overlong form, an encoded surrogate, one beyond U+10FFFF and a byte never
// used. Lead bytes may be completed by the pieces that follow them.
std::vector<std::string> Pieces() {
  const std::string all =
      "a A r R u s S k \xE2\x84\xAA \xC3\x9F \xC3\x89 \xC3\xA9 \xC4\xB0 \xEF\xAC\x81 \xCE\xA3 \xCF\x82 "
      "\xF0\x90\x90\x80 \xF0\x90\x90\xA8 "
      "\x80 \x97 \xBF "
      "\xC3 \xE2\x84 \xF0\x90\x90 "
      "\xC1\x81 \xE0\x80\x81 \xED\xA0\x80 \xF4\x90\x80\x80 \xFF";
  std::vector<std::string> pieces;
  for (size_t start = 0, end; start < all.size(); start = end + 1) {
    end = all.find(' ', start);
    if (end == std::string::npos) end = all.size();
    pieces.push_back(all.substr(start, end - start));
  }
  return pieces;
}

std::string CompareFailures() {
  std::string failures;
  for (const auto& pair : kNamed) {
    Check(pair[0], pair[1], false, &failures);
    Check(pair[1], pair[0], true, &failures);
  }
  const std::vector<std::string> pieces = Pieces();
  std::mt19937 rng(14);
  for (int i = 0; i < 20000; ++i) {
    std::string a, b;
    for (unsigned k = rng() % 5; k > 0; --k) a += pieces[rng() % pieces.size()];
    if (rng() % 2) {
      // A case variant of a, often with a stray byte put in somewhere.
      for (char ch : a) b += static_cast<char>(ch >= 'a' && ch <= 'z' && rng() % 2 ? ch - 32 : ch);
      if (rng() % 2) b.insert(rng() % (b.size() + 1), 1, static_cast<char>(0x80 + rng() % 0x40));
    } else {
      for (unsigned k = rng() % 5; k > 0; --k) b += pieces[rng() % pieces.size()];
    }
    Check(a, b, i % 2 == 1, &failures);
  }
  // The named first pair through the port's case-free compares.
  Describe("btk_stricmp of 'ru' and 'R\\x97'\n");
  if (btk_stricmp("ru", "R\x97") >= 0) failures += "btk_stricmp of 'ru' and 'R\\x97' is not negative\n";
  Describe("btk_utf8_strnicmp of 'R\\x97' and 'ru'\n");
  if (btk_utf8_strnicmp("R\x97", "ru", 2) <= 0) failures += "btk_utf8_strnicmp of 'R\\x97' and 'ru' is not positive\n";
  return failures;
}

TEST(Utf8CaseCompareDeathTest, IllFormedTextComparesAsItsBytesAndEveryCompareEnds) {
  EXPECT_EXIT(
      {
        signal(SIGALRM, OnAlarm);
        alarm(10);  // far beyond the run's time: only a compare that never ends meets it
        const std::string failures = CompareFailures();
        fputs(failures.c_str(), stderr);
        exit(failures.empty() ? 0 : 3);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
