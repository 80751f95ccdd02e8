// The mode dispatchers under each combination of start-up facts, and the
// allocating conversions: exact sizes, chunk boundaries, errors and the
// pool's limit.
#include "runtime/encoding/strings/conv_dispatch.h"

#include <errno.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "runtime/encoding/tests/encoding_test_support.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/memmgr/memmgr_malloc.h"
#include "runtime/platform/baselib/btk_status.h"
#include "tests/support/iconv_peer.h"

namespace {

using enc_test::hex;

// Five characters of the basic plane: 5 UTF-16 units, 10 bytes in CP936 and 15 in UTF-8, so they
// fit the buffers of 16 units and 32 bytes used below.
const std::u16string kChinese = u"\u4E2D\u6587\u6807\u51C6\u4EF6";  // 中文标准件
// The expected bytes come from iconv, not from the converters under test. It takes its input
// length in bytes, hence two for each unit.
std::string cp936(const std::u16string& u) {
  return iconv_peer::convert("CP936", "UTF-16LE", u.data(), u.size() * 2).out;
}
std::string utf8(const std::u16string& u) { return iconv_peer::utf16le_to_utf8(u).out; }

TEST(Dispatch, LossFlagIsClearedInEveryMode) {
  enc_test::FactsGuard facts;
  char out[16];
  int32_t length = 0;
  for (bool legacy : {false, true}) {
    for (bool compatible : {false, true}) {
      // Numbers the four combinations 0 to 3, so a failure names its modes: 2 is legacy mode with
      // a row that is not compatible.
      SCOPED_TRACE(legacy * 2 + compatible);
      facts.legacy_mode(legacy);
      facts.legacy_row(11, compatible);
      // Starting from 5 tells a flag that was cleared from one left alone, and also from one
      // raised to 1. The text "a" needs no substitution, so each call must end with 0.
      int32_t loss = 5;
      btk_wcs_to_native_mbs(out, 16, &length, u"a", 0x7FFFFFFF, 0x3F, &loss);
      EXPECT_EQ(loss, 0);
      loss = 5;
      btk_wcs_to_legacy_mbs(out, 16, &length, u"a", 0x7FFFFFFF, 0x3F, &loss);
      EXPECT_EQ(loss, 0);
      loss = 5;
      btk_mbs_to_native_mbs(out, 16, &length, "a", 0x7FFFFFFF, 0x3F, &loss);
      EXPECT_EQ(loss, 0);
      loss = 5;
      char16_t wide[4];
      btk_wcs_to_os_wcs(wide, 4, &length, u"a", 0x7FFFFFFF, 0x3F, &loss);
      EXPECT_EQ(loss, 0);
    }
  }
  // A substitution raises it.
  facts.legacy_mode(false);
  // The row set last in the loop is still in force. It lacks U+4E2D, so the substitute 0x3F, a
  // question mark, is written and the flag goes from 5 to 1: it is set, not added to.
  int32_t loss = 5;
  EXPECT_EQ(btk_wcs_to_legacy_mbs(out, 16, &length, u"a\u4E2D", 0x7FFFFFFF, 0x3F, &loss), E_OK);
  EXPECT_STREQ(out, "a?");
  EXPECT_EQ(loss, 1);
}

TEST(Dispatch, Utf8LocaleInUnicodeMode) {
  enc_test::FactsGuard facts;
  facts.utf8_native();
  // Outside legacy mode program text is UTF-8, so with a UTF-8 locale the program and native forms
  // of a string are the same bytes.
  facts.legacy_mode(false);
  const std::string name = utf8(kChinese);
  char out[32];
  int32_t length = 0;
  // Native text is UTF-8 like the program's: copied, or decoded as UTF-8.
  EXPECT_EQ(btk_mbs_to_native_mbs(out, 32, &length, name.c_str(), 0x7FFFFFFF, 0, nullptr), E_OK);
  EXPECT_EQ(std::string(out, length), name);
  EXPECT_EQ(btk_native_mbs_to_mbs(out, 32, &length, name.c_str(), 0x7FFFFFFF), E_OK);
  EXPECT_EQ(std::string(out, length), name);
  char16_t wide[16];
  EXPECT_EQ(btk_native_mbs_to_wcs(wide, 16, &length, name.c_str(), 0x7FFFFFFF), E_OK);
  EXPECT_EQ(std::u16string(wide, length), kChinese);
  EXPECT_EQ(btk_wcs_to_native_mbs(out, 32, &length, kChinese.c_str(), 0x7FFFFFFF, 0, nullptr), E_OK);
  EXPECT_EQ(std::string(out, length), name);
  // The legacy encoding is still its own row.
  facts.legacy_row(BTK_ENC_GB2312, false);
  EXPECT_EQ(btk_wcs_to_legacy_mbs(out, 32, &length, kChinese.c_str(), 0x7FFFFFFF, 0, nullptr), E_OK);
  // CP936 can serve as the peer for the GB2312 row because these five characters have the same
  // bytes in both.
  EXPECT_EQ(hex(std::string(out, length)), hex(cp936(kChinese)));
  EXPECT_EQ(btk_mbs_to_legacy_mbs(out, 32, &length, name.c_str(), 0x7FFFFFFF, 0, nullptr), E_OK);
  EXPECT_EQ(hex(std::string(out, length)), hex(cp936(kChinese)));
  EXPECT_EQ(btk_legacy_mbs_to_mbs(out, 32, &length, cp936(kChinese).c_str(), 0x7FFFFFFF), E_OK);
  EXPECT_EQ(std::string(out, length), name);
}

TEST(Dispatch, CodePageNativeInUnicodeMode) {
  enc_test::FactsGuard facts;
  // Now native and program text differ: the same name is 10 bytes in the native page and 15 in
  // UTF-8, so a plain copy in either direction would fail the comparisons.
  facts.native("windows-936", true, 0x80);
  facts.legacy_mode(false);
  const std::string native = cp936(kChinese);
  const std::string name = utf8(kChinese);
  char out[32];
  char16_t wide[16];
  int32_t length = 0;
  EXPECT_EQ(btk_wcs_to_native_mbs(out, 32, &length, kChinese.c_str(), 0x7FFFFFFF, 0, nullptr), E_OK);
  EXPECT_EQ(hex(std::string(out, length)), hex(native));
  EXPECT_EQ(btk_native_mbs_to_wcs(wide, 16, &length, native.c_str(), 0x7FFFFFFF), E_OK);
  EXPECT_EQ(std::u16string(wide, length), kChinese);
  EXPECT_EQ(btk_mbs_to_native_mbs(out, 32, &length, name.c_str(), 0x7FFFFFFF, 0, nullptr), E_OK);
  EXPECT_EQ(hex(std::string(out, length)), hex(native));
  EXPECT_EQ(btk_native_mbs_to_mbs(out, 32, &length, native.c_str(), 0x7FFFFFFF), E_OK);
  EXPECT_EQ(std::string(out, length), name);
  // The euro byte of a multibyte native page; 0xA4 is a lead byte there.
  EXPECT_EQ(btk_native_mbs_to_wcs(wide, 16, &length, "\x80\xA4\xA1", 0x7FFFFFFF), E_OK);
  // Three bytes give two units: 0x80 alone is the euro sign, then A4 A1 is read as one pair,
  // U+3041. Treating 0xA4 as a euro byte here would break the pair.
  EXPECT_EQ(std::u16string(wide, length), u"\u20AC\u3041");
  // A single-byte native page reads both 0x80 and 0xA4 as the euro sign.
  facts.native("ISO-8859-1", false, 0x80);
  EXPECT_EQ(btk_native_mbs_to_wcs(wide, 16, &length, "\x80\xA4", 0x7FFFFFFF), E_OK);
  // ISO-8859-1 itself has U+00A4 at 0xA4, so the second euro sign comes from the handling of
  // native text and not from the table.
  EXPECT_EQ(std::u16string(wide, length), u"\u20AC\u20AC");
  // The name of a native-code-page file as a new program string.
  facts.native("windows-936", true, 0x80);
  char* converted = nullptr;
  EXPECT_EQ(btk_native_mbs_to_mbs_alloc(&converted, &length, native.c_str(), 0x7FFFFFFF), E_OK);
  EXPECT_EQ(std::string(converted), name);
  // The length leaves out the terminator, which the comparison above relies on to find the end.
  // The new string belongs to the caller and goes back through memmgr_free.
  EXPECT_EQ(length, static_cast<int32_t>(name.size()));
  memmgr_free(converted);
}

TEST(Dispatch, LegacyMode) {
  enc_test::FactsGuard facts;
  // Three encodings have to be told apart in this test: native CP936, legacy BIG5 and UTF-16 for
  // the wide forms. A dispatcher that picks the wrong one gives other bytes.
  facts.native("windows-936", true, 0x80);
  facts.legacy_mode(true);
  facts.legacy_row(BTK_ENC_BIG5, false);
  char out[32];
  int32_t length = 0;
  // Program text is the legacy encoding (BIG5); native is CP936.
  const std::u16string text = u"\u4E2D\u6587";  // in both
  // Both characters take two bytes in BIG5 as in CP936, so the lengths agree and only the hex
  // comparison shows which encoding was written.
  const std::string big5 = iconv_peer::convert("BIG5", "UTF-16LE", text.data(), text.size() * 2).out;
  EXPECT_EQ(btk_mbs_to_native_mbs(out, 32, &length, big5.c_str(), 0x7FFFFFFF, 0, nullptr), E_OK);
  EXPECT_EQ(hex(std::string(out, length)), hex(cp936(text)));
  EXPECT_EQ(btk_native_mbs_to_mbs(out, 32, &length, cp936(text).c_str(), 0x7FFFFFFF), E_OK);
  EXPECT_EQ(hex(std::string(out, length)), hex(big5));
  // In legacy mode the program's text already is in the legacy encoding, so this direction must
  // return its input unchanged.
  EXPECT_EQ(btk_mbs_to_legacy_mbs(out, 32, &length, big5.c_str(), 0x7FFFFFFF, 0, nullptr), E_OK);
  EXPECT_EQ(hex(std::string(out, length)), hex(big5));
  char16_t wide[8];
  EXPECT_EQ(btk_legacy_mbs_to_wcs(wide, 8, &length, big5.c_str(), 0x7FFFFFFF), E_OK);
  EXPECT_EQ(std::u16string(wide, length), text);
  EXPECT_EQ(btk_wcs_to_legacy_mbs(out, 32, &length, text.c_str(), 0x7FFFFFFF, 0x3F, nullptr), E_OK);
  EXPECT_EQ(hex(std::string(out, length)), hex(big5));
  // Wide forms are copied.
  EXPECT_EQ(btk_wcs_to_os_wcs(wide, 8, &length, text.c_str(), 0x7FFFFFFF, 0, nullptr), E_OK);
  EXPECT_EQ(std::u16string(wide, length), text);
  // Compatible: program text passes as it is.
  facts.legacy_row(BTK_ENC_GB2312, true);
  EXPECT_EQ(btk_mbs_to_native_mbs(out, 32, &length, "\x01\xD6\xD0\x02", 0x7FFFFFFF, 0, nullptr), E_OK);
  // The bytes 01 and 02 around the character must survive too: the whole text is passed on,
  // although the native page is still CP936.
  EXPECT_EQ(hex(std::string(out, length)), "01 D6 D0 02");
}

TEST(Alloc, ExactSizesAndTheInlineChunk) {
  enc_test::start();
  // The sizes sit on both sides of the chunk edges. The first chunk holds 512 elements and the
  // next 1024, so the second edge is at 1536; 0 covers the empty string and 5000 a result spread
  // over several chunks.
  for (size_t n : {0u, 1u, 511u, 512u, 513u, 600u, 1535u, 1536u, 1537u, 5000u}) {
    SCOPED_TRACE(n);
    const std::u16string text(n, u'x');
    char* s = nullptr;
    int32_t length = -1;
    EXPECT_EQ(btk_wcs_to_mbs_alloc(&s, &length, text.c_str(), 0x7FFFFFFF), E_OK);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(length, static_cast<int32_t>(n));
    EXPECT_EQ(std::string(s), std::string(n, 'x'));
    // One block of exactly the length and the terminator (rounded to 8).
    EXPECT_EQ(memmgr_block_size(s), static_cast<int32_t>((n + 1 + 7) / 8 * 8));
    memmgr_free(s);
  }
  // Counting only.
  int32_t length = 0;
  // With no place for a result only the length is computed: one unit for "a" and a surrogate pair
  // for the four-byte character, 3 in all.
  EXPECT_EQ(btk_mbs_to_wcs_alloc(nullptr, &length, "a\xF0\x9F\x98\x80", 0x7FFFFFFF), E_OK);
  EXPECT_EQ(length, 3);
  // A null source gives null, an empty one a new empty string.
  char16_t* w = reinterpret_cast<char16_t*>(1);
  EXPECT_EQ(btk_mbs_to_wcs_alloc(&w, &length, nullptr, 5), E_OK);
  EXPECT_EQ(w, nullptr);
  EXPECT_EQ(btk_str_dup_wide(nullptr), nullptr);
  w = btk_str_dup_wide("");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w[0], 0);
  memmgr_free(w);
}

// Random text across many chunks, both directions, against iconv.
TEST(Alloc, ManyChunksAgainstIconv) {
  enc_test::start();
  // The fixed seed gives the same text on every run, so a failure can be repeated.
  std::mt19937 random(20240611);
  // These take one, two or three bytes in UTF-8; 0x07FF and 0x0800 are the last two-byte and the
  // first three-byte character.
  const char16_t alphabet[] = {u'a', u'Z', 0x00E9, 0x07FF, 0x0800, 0x4E2D, 0xFFFD};
  std::u16string text;
  while (text.size() < 70000) {
    // Picks 0 to 6 index the alphabet; 7 and 8 add a surrogate pair, four bytes in UTF-8. Changing
    // the alphabet's size means changing both numbers here.
    const uint32_t pick = random() % 9;
    if (pick < 7) {
      text.push_back(alphabet[pick]);
    } else {
      // Both halves are added in one pass, so the text never ends in half a pair; it may be one
      // unit longer than 70000. The characters run from U+1F600 to U+1F63F.
      text.push_back(0xD83D);
      text.push_back(static_cast<char16_t>(0xDE00 + random() % 64));
    }
  }
  const std::string peer = utf8(text);
  char* s = nullptr;
  int32_t length = 0;
  ASSERT_EQ(btk_wcs_to_mbs_alloc(&s, &length, text.c_str(), 0x7FFFFFFF), E_OK);
  EXPECT_EQ(length, static_cast<int32_t>(peer.size()));
  // Compared inside EXPECT_TRUE so that a mismatch does not print the two long strings.
  EXPECT_TRUE(std::string(s, length) == peer);
  memmgr_free(s);
  char16_t* w = nullptr;
  ASSERT_EQ(btk_mbs_to_wcs_alloc(&w, &length, peer.c_str(), 0x7FFFFFFF), E_OK);
  EXPECT_EQ(length, static_cast<int32_t>(text.size()));
  EXPECT_TRUE(std::u16string(w, length) == text);
  memmgr_free(w);
  // Code-page text into UTF-8 through the converter's pool writer.
  std::u16string chinese;
  // Seven units a round make 21000 in all, or 51000 bytes of UTF-8. A round is 17 bytes there,
  // which does not divide the chunk sizes, so the edges fall at different places within it.
  for (int i = 0; i < 3000; ++i) chinese += kChinese + u"ab";
  btk_to_utf16_state st{};
  st.row = BTK_ENC_GBK;
  ASSERT_EQ(btk_enc_to_utf8_alloc(&s, &length, cp936(chinese).c_str(), 0x7FFFFFFF, &st, 0x80, 0), E_OK);
  EXPECT_TRUE(std::string(s, length) == utf8(chinese));
  memmgr_free(s);
  btk_transcode_state tr{};
  tr.target_row = BTK_ENC_UTF16LE;
  tr.source_row = BTK_ENC_GBK;
  tr.context.row = BTK_ENC_UTF16LE;
  ASSERT_EQ(btk_enc_to_enc_alloc(&s, &length, cp936(chinese).c_str(), 0x7FFFFFFF, &tr), E_OK);
  EXPECT_EQ(length, static_cast<int32_t>(chinese.size() * 2));
  // Compared by length, as the UTF-16LE form of "a" and "b" contains zero bytes and a string
  // comparison would stop at the first.
  EXPECT_EQ(memcmp(s, chinese.data(), chinese.size() * 2), 0);
  memmgr_free(s);
}

TEST(Alloc, IllegalInputKeepsTheTextBeforeIt) {
  enc_test::start();
  // A high surrogate followed by an ordinary letter is unpaired. The conversion must stop there:
  // "A" is kept, and "B" is not picked up again after the bad unit. The array needs its own
  // terminator.
  const char16_t bad[] = {u'A', 0xD800, u'B', 0};
  errno = 0;
  char* s = btk_wstr_dup_utf8(bad);
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s, "A");
  EXPECT_EQ(errno, 42);
  memmgr_free(s);
  // An old error is put in place to show that a successful call sets errno to 0 and does not
  // merely leave it alone.
  errno = 42;
  s = btk_wstr_dup_utf8(u"ok");
  EXPECT_EQ(errno, 0);
  memmgr_free(s);
  char16_t* w = nullptr;
  int32_t length = 0;
  EXPECT_EQ(btk_mbs_to_wcs_alloc(&w, &length, "ab\xFF", 0x7FFFFFFF), E_INVALID_CHAR_SEQUENCE);
  EXPECT_EQ(std::u16string(w), u"ab");
  EXPECT_EQ(length, 2);
  memmgr_free(w);
  // An escape in code-page text decodes into the new string.
  btk_to_utf16_state st{};
  st.row = 11;
  EXPECT_EQ(btk_enc_to_utf8_alloc(&s, &length, "x=%%%IGC%=\xA4", 0x7FFFFFFF, &st, 0x80, 0xA4), E_OK);
  // The escape =%%%IGC%= becomes U+4E2D, three bytes, and 0xA4, passed as the last argument,
  // becomes the euro sign, three more.
  EXPECT_EQ(std::string(s), "x\xE4\xB8\xAD\xE2\x82\xAC");
  memmgr_free(s);
}

TEST(Alloc, ResultBeyondTheSixteenChunksIsOutOfMemory) {
  enc_test::start();
  // 512 * (2^16 - 1) elements fill all sixteen chunks; one more has no
  // chunk to go to.
  const size_t limit = size_t{512} * 65535;
  // About 33.5 million characters. Each chunk is twice the one before, so sixteen of them hold 512
  // * (1 + 2 + ... + 32768) elements.
  std::string text(limit, 'a');
  char16_t* w = nullptr;
  int32_t length = 0;
  ASSERT_EQ(btk_mbs_to_wcs_alloc(&w, &length, text.c_str(), 0x7FFFFFFF), E_OK);
  EXPECT_EQ(length, static_cast<int32_t>(limit));
  EXPECT_EQ(w[limit - 1], u'a');
  // The terminator needs no room in the chunks: they are full with the text alone, and the
  // finished block still ends in zero.
  EXPECT_EQ(w[limit], 0);
  memmgr_free(w);
  text.push_back('b');
  errno = 0;
  w = btk_str_dup_wide(text.c_str());
  EXPECT_EQ(errno, 12);
  ASSERT_NE(w, nullptr);
  // Unlike illegal input, which keeps the text before it, running out of chunks gives an empty
  // string. It is still a block of its own that the caller must free.
  EXPECT_EQ(w[0], 0);
  memmgr_free(w);
}

}  // namespace
