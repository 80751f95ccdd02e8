// The code-page and compatibility maps built for a native code page, the
// table-driven code-page converters over them, and the conversion steps
// between Unicode and the C library's wide characters. glibc iconv is the
// peer for the code pages.
#include <errno.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/encoding/strings/btk_conv.h"
#include "runtime/encoding/strings/compat_maps.h"
#include "runtime/encoding/strings/conv_copy_internal.h"
#include "runtime/encoding/strings/cp_lookup_internal.h"
#include "runtime/encoding/tests/maps_test_support.h"
#include "runtime/memory/memmgr/memmgr_malloc.h"
#include "runtime/platform/baselib/btk_status.h"
#include "tests/support/iconv_peer.h"

namespace {

using enc_test::hex;
using maps_test::MapsGuard;

constexpr int32_t kEnglish = 1, kJapanese = 2, kRussian = 5, kKorean = 8, kChineseCn = 10;

std::string encode_peer(const char* code_page, const std::u16string& text) {
  return iconv_peer::convert(code_page, "UTF-16LE", text.data(), text.size() * 2).out;
}

std::u16string cp_widen(const std::string& bytes, int32_t* status) {
  std::u16string out(bytes.size() + 1, u'\0');
  int32_t length = 0;
  *status = btk_cp_mbs_to_wcs_str(out.data(), static_cast<int32_t>(out.size()), &length, bytes.c_str(), 0x7FFFFFFF);
  out.resize(static_cast<size_t>(length));
  return out;
}

std::string cp_narrow(const std::u16string& units, int32_t* status) {
  std::string out(units.size() * 4 + 1, '\0');
  int32_t length = 0;
  *status = btk_cp_wcs_to_mbs_str(out.data(), static_cast<int32_t>(out.size()), &length, units.c_str(), 0x7FFFFFFF);
  out.resize(static_cast<size_t>(length));
  return out;
}

template <typename T, typename Less>
bool sorted(const T* array, int32_t n, Less less) {
  for (int32_t i = 1; i < n; ++i)
    if (less(array[i], array[i - 1])) return false;
  return true;
}

// Sample text on which ICU's Windows tables and glibc's agree.
struct PageCase {
  const char* crt_locale;
  const char* icu_name;
  int32_t record;
  const char* peer;
  std::u16string text;
};

const PageCase kPages[] = {
    {"english.1252", "windows-1252", kEnglish, "CP1252", u"caf\u00E9 \u00C0 \u00FF \u0153\u2014\u20AC!"},
    {"chs", "windows-936", kChineseCn, "CP936", u"\u4E2D\u6587\u6807\u51C6\u4EF6 GB \uFF01\u3001\u20AC"},
    {"japanese", "windows-932", kJapanese, "CP932", u"\u65E5\u672C\u8A9E\u30C6\u30B9\u30C8 \uFF71\uFF72 \u3042"},
    {"korean", "windows-949", kKorean, "CP949", u"\uD55C\uAD6D\uC5B4 \uD14C\uC2A4\uD2B8"},
};

TEST(CodePageMaps, ConvertersAgreeWithIconvOnSampleText) {
  for (const PageCase& page : kPages) {
    SCOPED_TRACE(page.icu_name);
    MapsGuard guard;
    guard.build(page.crt_locale, page.icu_name, page.record);
    ASSERT_GT(btk_unicode_state.cp_count, 100);
    const std::string bytes = encode_peer(page.peer, page.text);
    ASSERT_FALSE(bytes.empty());
    int32_t status = -1;
    EXPECT_EQ(hex(cp_narrow(page.text, &status)), hex(bytes));
    EXPECT_EQ(status, E_OK);
    EXPECT_EQ(hex(cp_widen(bytes, &status)), hex(page.text));
    EXPECT_EQ(status, E_OK);
    // The allocating forms, across the 512-element first chunk: a
    // double-byte sequence lands on the chunk boundary for some offset.
    for (size_t offset : {0, 1}) {
      std::u16string long_text(offset, u'x');
      while (long_text.size() < 1500) long_text += page.text;
      const std::string long_bytes = encode_peer(page.peer, long_text);
      char* out = nullptr;
      int32_t length = 0;
      EXPECT_EQ(btk_cp_wcs_to_mbs_alloc(&out, &length, long_text.c_str(), 0x7FFFFFFF), E_OK);
      ASSERT_NE(out, nullptr);
      EXPECT_EQ(std::string(out, static_cast<size_t>(length)), long_bytes);
      memmgr_free(out);
      char16_t* wide = nullptr;
      EXPECT_EQ(btk_cp_mbs_to_wcs_alloc(&wide, &length, long_bytes.c_str(), 0x7FFFFFFF), E_OK);
      ASSERT_NE(wide, nullptr);
      EXPECT_EQ(std::u16string(wide, static_cast<size_t>(length)), long_text);
      memmgr_free(wide);
    }
  }
}

TEST(CodePageMaps, MapsAreSortedAndEveryEntryRoundTrips) {
  MapsGuard guard;
  guard.build("chs", "windows-936", kChineseCn);
  const btk_unicode_state_rec& s = btk_unicode_state;
  EXPECT_TRUE(sorted(s.cp_by_bytes, s.cp_count, [](const btk_mbcs_map_entry& a, const btk_mbcs_map_entry& b) {
    return btk_cmap_cmp_bytes(&a, &b) < 0;
  }));
  EXPECT_TRUE(sorted(s.cp_by_wide, s.cp_count,
                     [](const btk_mbcs_map_entry& a, const btk_mbcs_map_entry& b) { return a.wide < b.wide; }));
  EXPECT_TRUE(sorted(s.compat_by_code_point, s.compat_count,
                     [](const btk_wc_map_entry& a, const btk_wc_map_entry& b) { return a.code_point < b.code_point; }));
  EXPECT_TRUE(sorted(s.compat_by_wide, s.compat_count,
                     [](const btk_wc_map_entry& a, const btk_wc_map_entry& b) { return a.wide < b.wide; }));
  int32_t failures = 0;
  for (int32_t i = 0; i < s.cp_count; ++i) {
    const btk_mbcs_map_entry& e = s.cp_by_bytes[i];
    char16_t wide = 0;
    const int32_t length = btk_cp_decode_char(reinterpret_cast<const char*>(e.bytes), 4, &wide);
    char bytes[4];
    const int32_t back = btk_cp_encode_char(wide, bytes);
    if (length < 1 || wide != e.wide || back != length || memcmp(bytes, e.bytes, static_cast<size_t>(length)) != 0)
      ++failures;
  }
  EXPECT_EQ(failures, 0);
}

// Every two-byte sequence that both ICU's code page 936 and glibc's decode
// reads the same through the maps.
TEST(CodePageMaps, DoubleByteSweepAgainstIconv) {
  MapsGuard guard;
  guard.build("chs", "windows-936", kChineseCn);
  iconv_peer::Converter peer("UTF-16LE", "CP936");
  ASSERT_TRUE(peer.ok());
  int32_t compared = 0;
  std::vector<std::string> differ;
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      const char bytes[3] = {static_cast<char>(lead), static_cast<char>(trail), 0};
      const iconv_peer::Result r = peer.run(bytes, 2);
      char16_t wide = 0;
      if (r.error != 0 || r.consumed != 2 || btk_cp_decode_char(bytes, 2, &wide) != 2) continue;
      ++compared;
      const std::u16string expected = iconv_peer::units_of(r.out);
      if (expected.size() != 1 || expected[0] != wide) differ.push_back(hex(std::string(bytes, 2)));
    }
  }
  EXPECT_GT(compared, 21000);
  EXPECT_TRUE(differ.empty()) << differ.size() << " differ, first " << (differ.empty() ? "" : differ[0]);
}

TEST(CodePageMaps, EuroAndByteA4OfASingleBytePage) {
  MapsGuard guard;
  guard.build("english.1252", "windows-1252", kEnglish);
  const btk_unicode_state_rec& s = btk_unicode_state;
  EXPECT_EQ(s.euro_byte, 0x80);
  EXPECT_EQ(s.native_multibyte, 0);
  int32_t status = -1;
  EXPECT_EQ(cp_widen("\x80", &status), u"\u20AC");
  EXPECT_EQ(cp_narrow(u"\u20AC", &status), "\x80");
  EXPECT_TRUE(s.has_florin) << "byte 0xA4 is a character of code page 1252";
}

// A single-byte page without a character at 0xA4 still maps that byte:
// to the C library's wide character of it.
TEST(CodePageMaps, ByteA4WithoutACharacterGetsAnEntry) {
  MapsGuard guard;
  guard.build("C", "ibm-856_P100-1995", 0);
  const btk_unicode_state_rec& s = btk_unicode_state;
  EXPECT_FALSE(s.has_florin);
  char16_t wide = 0;
  EXPECT_EQ(btk_cp_decode_char("\xA4", 1, &wide), 1);
  EXPECT_EQ(wide, s.wide_of_a4);
  EXPECT_EQ(wide, 0x00A4) << "the C locale reads a byte as the unit of its value";
}

TEST(CodePageMaps, ErrorsOfTheSizedAndCLibraryForms) {
  MapsGuard guard;
  guard.build("chs", "windows-936", kChineseCn);
  char16_t wide[8];
  int32_t length = -1;
  // A lead byte at the end of the source.
  EXPECT_EQ(btk_cp_mbs_to_wcs_str(wide, 8, &length, "ab\xD6", 0x7FFFFFFF), E_INVALID_CHAR_SEQUENCE);
  EXPECT_EQ(std::u16string(wide), u"ab");
  errno = 0;
  EXPECT_EQ(btk_cp_mbstowcs(wide, "ab\xD6", 8), static_cast<size_t>(-1));
  EXPECT_EQ(errno, 42);
  // A double-byte character with exactly two bytes of room: one must stay
  // free for the terminator.
  char bytes[8];
  EXPECT_EQ(btk_cp_wcs_to_mbs_str(bytes, 3, &length, u"a\u4E2D", 0x7FFFFFFF), E_BUFFER_OVERFLOW);
  EXPECT_STREQ(bytes, "a");
  EXPECT_EQ(btk_cp_wcs_to_mbs_str(bytes, 0, &length, u"a", 0x7FFFFFFF), E_INVALID_ARG);
  // A character the maps lack.
  EXPECT_EQ(btk_cp_wcs_to_mbs_str(bytes, 8, &length, u"a\u0E01", 0x7FFFFFFF), E_INVALID_CHAR_SEQUENCE);
  EXPECT_STREQ(bytes, "a");
  char* none = nullptr;
  EXPECT_EQ(btk_cp_wcs_to_mbs_alloc(&none, &length, u"a\u0E01", 0x7FFFFFFF), E_INVALID_CHAR_SEQUENCE);
  EXPECT_STREQ(none, "a");
  memmgr_free(none);
  // Counting, and escape runs copied element for element.
  EXPECT_EQ(btk_cp_wcs_to_mbs_str(nullptr, 0, &length, u"\u4E2D\u0001ab\u0002", 0x7FFFFFFF), E_OK);
  EXPECT_EQ(length, 6);
  EXPECT_EQ(btk_cp_mbs_to_wcs_str(wide, 8, &length,
                                  "\xD6\xD0\x01"
                                  "ab\x02",
                                  0x7FFFFFFF),
            E_OK);
  EXPECT_EQ(std::u16string(wide, static_cast<size_t>(length)), u"\u4E2D\u0001ab\u0002");
  // The C library's manner: a destination that fills gets no terminator.
  char filled[3] = {'x', 'x', 'x'};
  EXPECT_EQ(btk_cp_wcstombs(filled, u"a\u4E2D", 3), 3u);
  EXPECT_EQ(hex(std::string(filled, 3)), "61 D6 D0");
  EXPECT_EQ(btk_cp_wcstombs(nullptr, u"a\u4E2D", 0), 3u);
}

TEST(CodePageMaps, Copies) {
  char out[8];
  int32_t length = -1;
  EXPECT_EQ(btk_copy_mbs(out, 4, &length,
                         "\x01"
                         "ABC\x02",
                         0x7FFFFFFF),
            E_BUFFER_OVERFLOW);
  EXPECT_EQ(hex(std::string(out, 4)), "01 41 02 00") << "the run is closed short";
  EXPECT_EQ(btk_copy_mbs_alloc(nullptr, &length, "abc", 0x7FFFFFFF), E_OK);
  EXPECT_EQ(length, 3);
}

// The steps between Unicode and the C library's wide characters, over the
// maps of code page 1252.
TEST(CompatibilitySteps, EdgesOfTheSteps) {
  MapsGuard guard;
  guard.build("english.1252", "windows-1252", kEnglish, true);
  ASSERT_GT(btk_unicode_state.compat_count, 0);
  char16_t out[16];
  char16_t* o = out;
  // A lone low surrogate stops the step at that unit.
  const char16_t lone[] = u"a\xDC00";
  const char16_t* in = lone;
  btk_cmap_state state = {0, nullptr, -1};
  EXPECT_FALSE(btk_cmap_utf16_to_os(&state, &o, out + 16, &in, lone + 2));
  EXPECT_EQ(state.status, -42);
  EXPECT_EQ(in, lone + 1);
  // A character the map lacks, escaped: 9 units need more than 9 of room.
  const char16_t han[] = u"\u4E2D";
  int32_t loss = 0;
  state = {0, &loss, -1};
  for (int room : {9, 10}) {
    SCOPED_TRACE(room);
    o = out;
    in = han;
    const bool ok = btk_cmap_utf16_to_os(&state, &o, out + room, &in, han + 1);
    EXPECT_EQ(ok, room == 10);
    EXPECT_EQ(o - out, room == 10 ? 9 : 0);
  }
  EXPECT_EQ(std::u16string(out, 9), u"=%%%IGC%=");
  EXPECT_EQ(loss, 1);
  // One character into exactly one unit: taken back.
  const char16_t e_acute[] = u"\u00E9";
  o = out;
  in = e_acute;
  EXPECT_FALSE(btk_cmap_utf16_to_os(&state, &o, out + 1, &in, e_acute + 1));
  EXPECT_EQ(state.status, -7);
  EXPECT_EQ(o, out);
  // An overlong NUL in UTF-8.
  const char overlong[] = "\xC0\x80";
  const char* in8 = overlong;
  o = out;
  EXPECT_FALSE(btk_cmap_utf8_to_os(&state, &o, out + 16, &in8, overlong + 2));
  EXPECT_EQ(state.status, -42);
  // And back: the C library's wide characters to UTF-8.
  const char16_t wide[] = u"\u00E9\u20AC";
  in = wide;
  char bytes[16];
  char* b = bytes;
  int32_t status = 0;
  EXPECT_TRUE(btk_cmap_os_to_utf8(&status, &b, bytes + 16, &in, wide + 2));
  EXPECT_EQ(std::string(bytes, b), "\xC3\xA9\xE2\x82\xAC");
}

// ------------------------------------ the second stage, and the steps alone

// What a step made of its input: its status, what it wrote and how much of
// the input it took.
struct StepResult {
  int32_t status = 0;
  std::u16string out;
  size_t taken = 0;
};

// Unicode text into the C library's wide characters in the given mode
// (0 strict), with room for `room` units.
StepResult to_os(const std::u16string& text, int32_t mode = 0, int32_t room = 64) {
  std::vector<char16_t> out(static_cast<size_t>(room));
  char16_t* o = out.data();
  const char16_t* in = text.data();
  btk_cmap_state state = {0, nullptr, mode};
  const bool ok = btk_cmap_utf16_to_os(&state, &o, out.data() + room, &in, text.data() + text.size());
  EXPECT_EQ(ok, state.status >= 0);
  return {state.status, std::u16string(out.data(), o), static_cast<size_t>(in - text.data())};
}

// The C library's wide characters into UTF-16, with room for `room` units.
StepResult from_os(const std::u16string& wide, int32_t room = 64) {
  std::vector<char16_t> out(static_cast<size_t>(room));
  char16_t* o = out.data();
  const char16_t* in = wide.data();
  int32_t status = 0;
  const bool ok = btk_cmap_os_to_utf16(&status, &o, out.data() + room, &in, wide.data() + wide.size());
  EXPECT_EQ(ok, status >= 0);
  return {status, std::u16string(out.data(), o), static_cast<size_t>(in - wide.data())};
}

std::u16string peer_units(iconv_peer::Converter& peer, const std::string& bytes) {
  return iconv_peer::units_of(peer.run(bytes.data(), bytes.size()).out);
}

// The legacy code-page entries: the wide character of a byte sequence and
// the bytes of a wide character (each map searched whole).
uint32_t legacy_wide_of(const std::string& bytes) {
  const btk_unicode_state_rec& s = btk_unicode_state;
  btk_mbcs_map_entry key = {0, {0, 0, 0, 0}};
  memcpy(key.bytes, bytes.data(), bytes.size());
  for (int32_t i = 0; i < s.legacy_cp_count; ++i)
    if (memcmp(s.legacy_cp_by_bytes[i].bytes, key.bytes, 4) == 0) return s.legacy_cp_by_bytes[i].wide;
  return 0xFFFFFFFF;
}

std::string legacy_bytes_of(uint16_t wide) {
  const btk_unicode_state_rec& s = btk_unicode_state;
  std::string found;
  for (int32_t i = 0; i < s.legacy_cp_count; ++i) {
    const btk_mbcs_map_entry& e = s.legacy_cp_by_wide[i];
    if (e.wide != wide) continue;
    if (!found.empty()) return "more than one";
    found.assign(reinterpret_cast<const char*>(e.bytes), strnlen(reinterpret_cast<const char*>(e.bytes), 4));
  }
  return found;
}

// A Japanese session on code page 932 with EUC-JP as the legacy encoding:
// some EUC-JP characters, carried over to code page 932, are read by the C
// library as another character that code page 932 has in its own right
// (the wave dash becomes the fullwidth tilde). From Unicode the legacy
// character goes to that wide character; back from it, the wide character
// stands for itself alone, as the legacy entry is out of the lookups by
// wide character. glibc gives the legacy character (EUC-JP), its place in
// code page 932 (Shift_JIS) and what the C library reads there (CP932).
TEST(CompatibilityMaps, CollisionsOfTheLegacyRepertoireLeaveTheWideCharacterToItself) {
  MapsGuard guard;
  guard.build("japanese", "windows-932", kJapanese);
  const btk_unicode_state_rec& s = btk_unicode_state;
  ASSERT_GT(s.compat_count, 0);
  EXPECT_GT(s.legacy_cp_count, s.cp_count) << "the legacy maps are EUC-JP's own, JIS X 0212 included";
  iconv_peer::Converter euc("UTF-16LE", "EUC-JP"), sjis("SHIFT_JIS", "EUC-JP"), cp932("UTF-16LE", "CP932");
  ASSERT_TRUE(euc.ok() && sjis.ok() && cp932.ok());
  // Wave dash, double vertical line, minus sign.
  for (const char* bytes : {"\xA1\xC1", "\xA1\xC2", "\xA1\xDD"}) {
    const std::string legacy = bytes;
    SCOPED_TRACE(hex(legacy));
    const std::u16string m = peer_units(euc, legacy);
    const std::u16string w = peer_units(cp932, sjis.run(legacy.data(), legacy.size()).out);
    ASSERT_EQ(m.size(), 1u);
    ASSERT_EQ(w.size(), 1u);
    ASSERT_NE(m, w);
    StepResult r = to_os(m);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(hex(r.out), hex(w));
    r = from_os(w);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(hex(r.out), hex(w));
    // The legacy maps read the legacy bytes as that wide character too.
    EXPECT_EQ(legacy_wide_of(legacy), uint32_t{w[0]});
  }
  EXPECT_GE(s.fallback_wide_chars, 3);
  // An EUC-JP character that code page 932 reads as itself passes both ways.
  const std::u16string hiragana = peer_units(euc, "\xA4\xA2");
  EXPECT_EQ(hex(to_os(hiragana).out), hex(hiragana));
  EXPECT_EQ(hex(from_os(hiragana).out), hex(hiragana));
}

// The legacy byte 0x80 always stands for the euro sign. When the legacy
// encoding has the euro sign elsewhere (code page 1251 at 0x88), that entry
// keeps writing it and the character the encoding has at 0x80 (U+0402)
// drops out of the compatibility maps; without a euro sign of its own
// (ISO-8859-1) the entry of byte 0x80 becomes the euro sign's, both ways.
// glibc gives what the legacy encoding holds at 0x80 and where it keeps
// the euro sign.
TEST(CompatibilityMaps, TheLegacyEuroFixUp) {
  struct Case {
    const char* crt_locale;
    const char* icu_name;
    int32_t record;
    const char* legacy_peer;
  };
  const Case cases[] = {
      {"english.1252", "windows-1252", kEnglish, "ISO-8859-1"},
      {"russian", "windows-1251", kRussian, "CP1251"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.legacy_peer);
    MapsGuard guard;
    guard.build(c.crt_locale, c.icu_name, c.record);
    const btk_unicode_state_rec& s = btk_unicode_state;
    ASSERT_GT(s.compat_count, 0);
    iconv_peer::Converter decode("UTF-16LE", c.legacy_peer);
    const std::u16string displaced = peer_units(decode, "\x80");
    ASSERT_EQ(displaced.size(), 1u);
    const iconv_peer::Result euro = iconv_peer::convert(c.legacy_peer, "UTF-16LE", u"\u20AC", 2);
    const bool has_euro = euro.error == 0 && !euro.out.empty();
    EXPECT_EQ(s.has_mb_euro, 1);
    EXPECT_EQ(s.has_uc_euro, has_euro ? 1 : 0);

    EXPECT_EQ(legacy_wide_of("\x80"), 0x20ACu);
    EXPECT_EQ(hex(legacy_bytes_of(0x20AC)), hex(has_euro ? euro.out : std::string("\x80")));
    StepResult r = to_os(u"\u20AC");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, u"\u20AC");
    r = from_os(u"\u20AC");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, u"\u20AC");
    EXPECT_EQ(to_os(displaced).status, -42) << hex(displaced);
    EXPECT_EQ(from_os(displaced).status, -42) << hex(displaced);
  }
}

// Small compatibility maps put in place for a test, with the state's own
// put back afterwards: U+00E9 is wide 0x00E9, U+20AC wide 0x0080, U+1F600
// wide 0xE000; wide 0xE001 and 0xE002 stand for code points that have no
// encoding (a surrogate, one past U+10FFFF).
class HandMadeMaps : public ::testing::Test {
 protected:
  void SetUp() override {
    btk_unicode_state_rec& s = btk_unicode_state;
    saved_ = {s.compat_by_code_point, s.compat_by_wide, s.compat_count};
    s.compat_by_code_point = by_code_point_;
    s.compat_by_wide = by_wide_;
    s.compat_count = 5;
  }
  void TearDown() override {
    btk_unicode_state_rec& s = btk_unicode_state;
    s.compat_by_code_point = saved_.by_code_point;
    s.compat_by_wide = saved_.by_wide;
    s.compat_count = saved_.count;
  }

 private:
  struct Saved {
    btk_wc_map_entry* by_code_point;
    btk_wc_map_entry* by_wide;
    int32_t count;
  } saved_{};
  btk_wc_map_entry by_code_point_[5] = {
      {0x00E9, 0x00E9}, {0x0080, 0x20AC}, {0xE001, 0xD800}, {0xE000, 0x1F600}, {0xE002, 0x110000}};
  btk_wc_map_entry by_wide_[5] = {
      {0x0080, 0x20AC}, {0x00E9, 0x00E9}, {0xE000, 0x1F600}, {0xE001, 0xD800}, {0xE002, 0x110000}};
};

TEST_F(HandMadeMaps, WideCharactersToUtf16AndTheirCounts) {
  struct Case {
    std::u16string wide;
    int32_t room;
    int32_t status;
    std::u16string out;
    size_t taken;
  };
  const Case cases[] = {
      {u"", 4, 0, u"", 0},
      {u"a\u00E9\u0080", 4, 1, u"a\u00E9\u20AC", 3},
      {u"\uE000", 3, 1, u"\U0001F600", 1},
      // The pair needs two units and one more free.
      {u"\uE000", 2, -7, u"", 0},
      {u"a\u00E9", 2, -7, u"a", 1},
      {u"a\u00FF", 8, -42, u"a", 1},
      {u"\uE001", 8, -42, u"", 0},
      {u"\uE002", 8, -42, u"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(hex(c.wide) + " room " + std::to_string(c.room));
    const StepResult r = from_os(c.wide, c.room);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(hex(r.out), hex(c.out));
    EXPECT_EQ(r.taken, c.taken);
    // The counting step goes as far, without a bound on the output.
    int64_t count = 5;
    int32_t status = 0;
    const char16_t* in = c.wide.data();
    const bool ok = btk_cmap_os_to_utf16_count(&status, &count, &in, c.wide.data() + c.wide.size());
    EXPECT_EQ(ok, status >= 0);
    if (c.status != -7) {
      EXPECT_EQ(status, c.status);
      EXPECT_EQ(count, 5 + static_cast<int64_t>(c.out.size())) << "added to the caller's count";
      EXPECT_EQ(static_cast<size_t>(in - c.wide.data()), c.taken);
    }
  }
  // Into UTF-8: 1, 2, 3 and 4 bytes, counted the same.
  const std::u16string wide = u"a\u00E9\u0080\uE000";
  int64_t count = 0;
  int32_t status = 0;
  const char16_t* in = wide.data();
  EXPECT_TRUE(btk_cmap_os_to_utf8_count(&status, &count, &in, wide.data() + wide.size()));
  EXPECT_EQ(count, 10);
  char bytes[16];
  char* b = bytes;
  in = wide.data();
  EXPECT_TRUE(btk_cmap_os_to_utf8(&status, &b, bytes + 16, &in, wide.data() + wide.size()));
  EXPECT_EQ(hex(std::string(bytes, b)), hex(std::string("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80")));
  // The four bytes with exactly four of room: taken back.
  in = wide.data() + 3;
  b = bytes;
  EXPECT_FALSE(btk_cmap_os_to_utf8(&status, &b, bytes + 4, &in, wide.data() + wide.size()));
  EXPECT_EQ(status, -7);
  EXPECT_EQ(b, bytes);
}

// The counting steps from Unicode add what the converting steps write, in
// every substitution mode, from UTF-16 and UTF-8 alike.
TEST_F(HandMadeMaps, CountsFromUnicodeMatchWhatIsWritten) {
  // a, é, U+4E2D and U+1F601 (both missing), U+1F600 (mapped).
  const std::u16string text = u"a\u00E9\u4E2D\U0001F601\U0001F600";
  const std::string utf8 = "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x81\xF0\x9F\x98\x80";
  struct Case {
    int32_t mode;
    int32_t status;
    int64_t count;
    size_t taken16, taken8;
    int32_t loss;
  };
  const Case cases[] = {
      {-1, 2, 1 + 1 + 9 + 12 + 1, 7, 14, 1},  // the escapes: 9 units, 12 for a pair
      {'?', 2, 5, 7, 14, 1},                  // one unit for each missing character
      {0, -42, 2, 2, 3, 0},                   // strict: stops at U+4E2D
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    int32_t loss = 0;
    btk_cmap_state state = {0, &loss, c.mode};
    int64_t count = 3;
    const char16_t* in16 = text.data();
    btk_cmap_utf16_to_os_count(&state, &count, &in16, text.data() + text.size());
    EXPECT_EQ(state.status, c.status);
    EXPECT_EQ(count, 3 + c.count);
    EXPECT_EQ(static_cast<size_t>(in16 - text.data()), c.taken16);
    EXPECT_EQ(loss, c.loss);

    loss = 0;
    count = 0;
    const char* in8 = utf8.data();
    const bool ok = btk_cmap_utf8_to_os_count(&state, &count, &in8, utf8.data() + utf8.size());
    EXPECT_EQ(ok, c.status >= 0);
    EXPECT_EQ(state.status, c.status == 2 ? 4 : c.status) << "the width of the last character in bytes";
    EXPECT_EQ(count, c.count);
    EXPECT_EQ(static_cast<size_t>(in8 - utf8.data()), c.taken8);
    EXPECT_EQ(loss, c.loss);

    const StepResult written = to_os(text, c.mode);
    EXPECT_EQ(written.status, c.status);
    EXPECT_EQ(static_cast<int64_t>(written.out.size()), c.count);
    if (c.mode == '?') {
      EXPECT_EQ(written.out, u"a\u00E9??\uE000");
    }
    char16_t out[64];
    char16_t* o = out;
    in8 = utf8.data();
    btk_cmap_utf8_to_os(&state, &o, out + 64, &in8, utf8.data() + utf8.size());
    EXPECT_EQ(hex(std::u16string(out, o)), hex(written.out));
  }
}

}  // namespace
