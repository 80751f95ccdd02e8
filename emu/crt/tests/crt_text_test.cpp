// The C runtime's string, number, time, multibyte and wide-class functions.
// Peers: glibc's strcasecmp, strtol and strftime in the C locale, ICU's
// character properties.
#include <errno.h>
#include <locale.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <time.h>

#include <random>
#include <string>

#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include "emu/crt/crt_errno.h"
#include "emu/crt/crt_mbcs.h"
#include "emu/crt/crt_string.h"
#include "emu/crt/crt_time.h"
#include "emu/crt/crt_wctype.h"
#include "emu/crt/crt_locale.h"

namespace {

// Runs the emulated C runtime's text functions and checks them in two ways: against the host's
// glibc or ICU on the same input where both should agree, and against fixed values where the
// runtime has its own behavior. Results whose size is unspecified are reduced to a sign or to zero
// and nonzero before they are compared. The multibyte tests switch the locale or the multibyte
// code page, which later calls then read, so each of them puts the "C" locale or code page 0 back
// at its end.
int Sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

TEST(CrtString, CaseFreeCompareMatchesGlibcOnAscii) {
  // The fixed seed gives the same 2000 pairs on every run, so a failure can be repeated.
  std::mt19937 rng(7);
  // The signs sit beside the letter ranges: '[' follows 'Z', '`' precedes 'a' and '{' follows 'z'.
  // '_' lies between the two cases, so folding to upper case instead of lower would reverse its
  // order against a letter.
  const char alphabet[] = "aAbBzZ09_[`{";
  for (int i = 0; i < 2000; ++i) {
    // At most four of the six zeroed bytes are filled, so both strings stay terminated, and empty
    // strings occur too.
    char a[6] = {0}, b[6] = {0};
    int la = static_cast<int>(rng() % 5), lb = static_cast<int>(rng() % 5);
    for (int k = 0; k < la; ++k) a[k] = alphabet[rng() % 12];
    for (int k = 0; k < lb; ++k) b[k] = alphabet[rng() % 12];
    ASSERT_EQ(Sign(_stricmp(a, b)), Sign(strcasecmp(a, b))) << a << " / " << b;
    ASSERT_EQ(Sign(_strnicmp(a, b, 2)), Sign(strncasecmp(a, b, 2))) << a << " / " << b;
    // There is no Sign around crt_strcoll: it must return exactly -1, 0 or 1.
    ASSERT_EQ(crt_strcoll(a, b), Sign(strcmp(a, b)));
  }
  // Only ASCII letters fold in the "C" locale; bytes compare unsigned.
  EXPECT_NE(_stricmp("\xC3\xA9", "\xC3\x89"), 0);
  // As unsigned bytes 0xE9 is 233 and sorts after 'a' (97); as a signed char it would be -23 and
  // sort before it.
  EXPECT_GT(_stricmp("\xE9", "a"), 0);
  EXPECT_EQ(_stricoll("ABC", "abd"), -1);
  EXPECT_EQ(_strnicoll("ABC", "abd", 2), 0);
  EXPECT_EQ(_strncoll("abc", "abd", 2), 0);

  // An array, since both functions change the text in place.
  char text[] = "MiXed \xC3\x89 1";
  EXPECT_STREQ(_strlwr(text), "mixed \xC3\x89 1");
  EXPECT_STREQ(_strupr(text), "MIXED \xC3\x89 1");

  EXPECT_EQ(_wcsicmp(u"ABC", u"abc"), 0);
  EXPECT_NE(_wcsicmp(u"\u00C9", u"\u00E9"), 0);
  EXPECT_EQ(_wcsnicmp(u"abX", u"ABy", 2), 0);
  // By code unit 0xFFFD is above 0xD800, although surrogates stand for characters beyond U+FFFF.
  const char16_t high_surrogate[] = {0xD800, 0};
  EXPECT_EQ(crt_wcscoll(u"\uFFFD", high_surrogate), 1) << "unit order";
  char16_t out[4];
  // The result is the full length needed, 6, though only four units fit. No terminator is written
  // then, so the next check passes the length 4 itself.
  EXPECT_EQ(crt_wcsxfrm(out, u"abcdef", 4), 6u);
  EXPECT_EQ(std::u16string(out, 4), u"abcd");
}

TEST(CrtString, StrtolSaturatesAt32Bits) {
  // Departure from glibc (whose long has 64 bits): the C runtime's long is
  // 32 bits, so values are compared with glibc where they fit and saturate
  // at the 32-bit limits otherwise.
  struct Case {
    const char* text;
    // Base 0 lets the prefix choose: "0x1F" reads as 31 and "017" as 15. For "0x" in base 16 only
    // the zero counts, so the end pointer stops at the 'x'.
    int base;
  } cases[] = {{"  -123abc", 10},   {"0x1F", 0},         {"017", 0},          {"z", 36},
               {"+42", 10},         {"2147483647", 10},  {"-2147483648", 10}, {"2147483648", 10},
               {"-2147483649", 10}, {"99999999999", 10}, {"0x", 16},          {"", 10},
               {"-", 10},           {"4294967295", 10},  {"4294967296", 0},   {"-1", 10}};
  for (const Case& c : cases) {
    char* glibc_end;
    errno = 0;
    // The 64-bit result holds every value in the table exactly, so it can tell which cases must
    // saturate.
    long long peer = strtoll(c.text, &glibc_end, c.base);
    char* end;
    errno = 0;
    int32_t v = crt_strtol(c.text, &end, c.base);
    // Copied at once, before the checks below can run code that changes errno.
    int err = errno;
    EXPECT_EQ(end, glibc_end) << c.text;
    if (peer > INT32_MAX || peer < INT32_MIN) {
      EXPECT_EQ(v, peer > 0 ? INT32_MAX : INT32_MIN) << c.text;
      EXPECT_EQ(err, CRT_ERANGE) << c.text;
    } else {
      EXPECT_EQ(v, peer) << c.text;
      EXPECT_EQ(err, 0) << c.text;
    }
    errno = 0;
    uint32_t u = crt_strtoul(c.text, &end, c.base);
    EXPECT_EQ(end, glibc_end) << c.text;
    // The unsigned conversion saturates by magnitude, not by sign: -2147483649 has a magnitude
    // that fits 32 bits, so it wraps to 2147483647 without an error. Subtracting from 0ull negates
    // without signed overflow.
    unsigned long long magnitude = peer < 0 ? 0ull - static_cast<unsigned long long>(peer) : peer;
    if (magnitude > UINT32_MAX) {
      EXPECT_EQ(u, UINT32_MAX) << c.text;
      EXPECT_EQ(errno, CRT_ERANGE) << c.text;
    } else {
      EXPECT_EQ(u, static_cast<uint32_t>(peer)) << c.text;
    }
  }
  EXPECT_EQ(crt_strtoul("-1", nullptr, 10), 0xFFFFFFFFu) << "negated in 32 bits";
}

TEST(CrtTime, StrftimeMatchesGlibcInTheCLocale) {
  // Saturday, 4 March 1995: years count from 1900 and months from 0. The day of the year is 31 +
  // 28 + 3 = 62, also from 0. strftime does not derive one field from another, so weekday and year
  // day must be set to match.
  struct tm t = {};
  t.tm_year = 95;
  t.tm_mon = 2;
  t.tm_mday = 4;
  t.tm_hour = 13;
  t.tm_min = 5;
  t.tm_sec = 9;
  t.tm_wday = 6;
  t.tm_yday = 62;
  char ours[128], peer[128];
  // Conversions whose "C" locale form glibc shares.
  for (const char* f : {"%a %A %b %B %d %H %I %j %m %M %p %S %w %y %Y %%", "%U %W", "plain text", "%H:%M:%S"}) {
    size_t n = crt_strftime(ours, sizeof ours, f, &t);
    size_t m = strftime(peer, sizeof peer, f, &t);
    EXPECT_EQ(n, m) << f;
    EXPECT_STREQ(ours, peer) << f;
  }
  // Departures, the C runtime's own forms: %c, %x and the '#' flag.
  EXPECT_GT(crt_strftime(ours, sizeof ours, "%c|%x|%X", &t), 0u);
  EXPECT_STREQ(ours, "03/04/95 13:05:09|03/04/95|13:05:09");
  EXPECT_GT(crt_strftime(ours, sizeof ours, "%#c", &t), 0u);
  EXPECT_STREQ(ours, "Saturday, March 4, 1995, 13:05:09");
  // The '#' flag drops the leading zeros, "04.03." becoming "4.3.".
  EXPECT_GT(crt_strftime(ours, sizeof ours, "%#d.%#m.", &t), 0u);
  EXPECT_STREQ(ours, "4.3.");

  // "1995-03" needs seven characters and a terminator; on failure the buffer is left as an empty
  // string.
  EXPECT_EQ(crt_strftime(ours, 5, "%Y-%m", &t), 0u) << "does not fit";
  EXPECT_STREQ(ours, "");
  EXPECT_EQ(crt_strftime(ours, sizeof ours, "%Q", &t), 0u);
  EXPECT_EQ(errno, CRT_EINVAL);
  char16_t wide[32];
  EXPECT_EQ(crt_wcsftime(wide, 32, u"\u00E9%Y", &t), 5u);
  EXPECT_EQ(std::u16string(wide), u"\u00E91995");
  // The same five units fail here, because the terminator needs a sixth.
  EXPECT_EQ(crt_wcsftime(wide, 5, u"\u00E9%Y", &t), 0u);
}

TEST(CrtMultibyte, FollowsTheLocaleCodePage) {
  // The "C" locale: every byte is a character of its own value.
  ASSERT_NE(crt_setlocale(LC_CTYPE, "C"), nullptr);
  EXPECT_EQ(crt_mblen("\xE9", 1), 1);
  EXPECT_EQ(crt_btowc(0xE9), 0xE9);
  EXPECT_EQ(crt_wctob(0x20AC), -1);
  char16_t unit = 0;
  crt_mbstate_t state = 0;
  EXPECT_EQ(crt_mbrtowc(&unit, "\xE9", 1, &state), 1u);
  EXPECT_EQ(unit, 0xE9);

  ASSERT_NE(crt_setlocale(LC_CTYPE, ".utf8"), nullptr);
  EXPECT_EQ(crt_mblen("\xE2\x82\xAC", 3), 3);
  // crt_mblen keeps no state between calls, so a sequence cut short is an error here, while
  // crt_mbrtowc below answers -2 and waits for more.
  EXPECT_EQ(crt_mblen("\xE2\x82", 2), -1);
  EXPECT_EQ(errno, CRT_EILSEQ);
  // In UTF-8 0xE9 only begins a three-byte sequence and is no character alone.
  EXPECT_EQ(crt_btowc(0xE9), CRT_WEOF);
  EXPECT_EQ(crt_wctob(u'A'), 'A');
  // A character fed in pieces: the state keeps the bytes so far.
  state = 0;
  EXPECT_EQ(crt_mbrtowc(&unit, "\xE2", 1, &state), static_cast<size_t>(-2));
  EXPECT_EQ(crt_mbrtowc(&unit, "\x82", 1, &state), static_cast<size_t>(-2));
  // The count covers this call's bytes only: one byte completes the character and '!' is left
  // unread.
  EXPECT_EQ(crt_mbrtowc(&unit, "\xAC!", 2, &state), 1u);
  EXPECT_EQ(unit, 0x20AC);
  EXPECT_EQ(crt_mbrtowc(&unit, "\xFF", 1, &state), static_cast<size_t>(-1));
  EXPECT_EQ(errno, CRT_EILSEQ);
  char bytes[8];
  EXPECT_EQ(crt_wcrtomb(bytes, 0x20AC, &state), 3u);
  const char* cursor = "a\xE2\x82\xAC";
  char16_t wide[4];
  // Two units are stored before the terminator; reaching the terminator sets the cursor to null.
  EXPECT_EQ(crt_mbsrtowcs(wide, &cursor, 4, &state), 2u);
  EXPECT_EQ(cursor, nullptr);
  const char16_t* wcursor = u"a\u20ACb";
  // After 'a' two of the three bytes are left, but the euro sign needs three, so the cursor stops
  // on it.
  EXPECT_EQ(crt_wcsrtombs(bytes, &wcursor, 3, &state), 1u) << "the euro sign does not fit whole";
  EXPECT_EQ(std::u16string(wcursor), u"\u20ACb");
  ASSERT_NE(crt_setlocale(LC_CTYPE, "C"), nullptr);
}

TEST(CrtMultibyte, MbsFunctionsFollowTheMultibyteCodePage) {
  // Six bytes, four characters in code page 932. The literal is split because "\x40b" would read
  // the 'b' as another hex digit.
  const unsigned char* text = reinterpret_cast<const unsigned char*>(
      "a\x81\x40"
      "b\x82\xA0");
  ASSERT_EQ(_setmbcp(0), 0);
  EXPECT_EQ(_mbclen(text + 1), 1u);
  EXPECT_EQ(_mbsnbcnt(text, 3), 3u);
  ASSERT_EQ(_setmbcp(932), 0);
  EXPECT_EQ(_getmbcp(), 932);
  EXPECT_EQ(_mbclen(text + 1), 2u);
  EXPECT_EQ(_mbsnbcnt(text, 3), 4u) << "a, the double-byte character, b";
  EXPECT_EQ(_mbsnccnt(text, 2), 1u) << "a cut character is not counted";
  EXPECT_EQ(_mbsnccnt(text, 3), 2u);
  // The span is in bytes: one for 'a' and two for the double-byte character, ending at 'b'.
  EXPECT_EQ(_mbsspn(text, reinterpret_cast<const unsigned char*>("a\x81\x40")), 3u);
  EXPECT_EQ(_mbscspn(text, reinterpret_cast<const unsigned char*>("\x40")), 6u)
      << "the trail byte 0x40 is no character of its own";
  EXPECT_EQ(_mbsstr(text, reinterpret_cast<const unsigned char*>("\x40")), nullptr);
  unsigned char mixed[] = "Ab\x81\x41Z";
  _mbslwr(mixed);
  EXPECT_STREQ(reinterpret_cast<char*>(mixed), "ab\x81\x41z") << "the trail byte A stays";
  EXPECT_EQ(_setmbcp(123456), -1);
  EXPECT_EQ(errno, CRT_EINVAL);
  ASSERT_EQ(_setmbcp(0), 0);
}

TEST(CrtWctype, ClassesAgreeWithIcuAboveAscii) {
  struct Class {
    int (*ours)(crt_wint_t);
    UBool (*icu)(UChar32);
    const char* name;
  } classes[] = {{crt_iswalpha, u_isalpha, "alpha"}, {crt_iswupper, u_isupper, "upper"},
                 {crt_iswlower, u_islower, "lower"}, {crt_iswdigit, u_isdigit, "digit"},
                 {crt_iswspace, u_isspace, "space"}, {crt_iswxdigit, u_isxdigit, "xdigit"},
                 {crt_iswblank, u_isblank, "blank"}};
  // A stride of 7 samples 9344 values for each class, surrogates among them.
  for (const Class& c : classes)
    for (uint32_t u = 0x80; u < 0x10000; u += 7)
      ASSERT_EQ(c.ours(static_cast<crt_wint_t>(u)) != 0, c.icu(static_cast<UChar32>(u)) != 0) << c.name << " " << u;
  // ASCII follows the "C" locale of glibc.
  for (int c = 0; c < 128; ++c) {
    ASSERT_EQ(crt_iswalpha(static_cast<crt_wint_t>(c)) != 0, isalpha(c) != 0) << c;
    ASSERT_EQ(crt_iswpunct(static_cast<crt_wint_t>(c)) != 0, ispunct(c) != 0) << c;
    ASSERT_EQ(crt_iswprint(static_cast<crt_wint_t>(c)) != 0, isprint(c) != 0) << c;
    ASSERT_EQ(crt_iswgraph(static_cast<crt_wint_t>(c)) != 0, isgraph(c) != 0) << c;
    ASSERT_EQ(crt_iswcntrl(static_cast<crt_wint_t>(c)) != 0, iscntrl(c) != 0) << c;
    ASSERT_EQ(crt_towupper(static_cast<crt_wint_t>(c)), toupper(c)) << c;
  }
  // Symbols count as punctuation, as in the C runtime.
  EXPECT_NE(crt_iswpunct(0x20AC), 0);
  EXPECT_EQ(crt_towupper(0x00E9), 0x00C9);
  // The full Unicode lower case of U+0130 is 'i' with a combining dot; a function returning one
  // unit gives the plain 'i'.
  EXPECT_EQ(crt_towlower(0x0130), 0x0069);
  EXPECT_EQ(crt_towupper(CRT_WEOF), CRT_WEOF);

  EXPECT_EQ(crt_wctype("alpha"), CRT_ALPHA);
  EXPECT_EQ(crt_wctype("nonsense"), 0);
  EXPECT_NE(crt_iswctype(u'f', crt_wctype("xdigit")), 0);
  // 'g' is the first letter past the hex digits, 'f' the last one inside.
  EXPECT_EQ(crt_iswctype(u'g', crt_wctype("xdigit")), 0);
  EXPECT_EQ(crt_towctrans(u'q', crt_wctrans("toupper")), u'Q');
  EXPECT_EQ(crt_towctrans(u'Q', crt_wctrans("tolower")), u'q');
  // A zero transform, which names no mapping, leaves the character as it is.
  EXPECT_EQ(crt_towctrans(u'q', 0), u'q');
}

}  // namespace
