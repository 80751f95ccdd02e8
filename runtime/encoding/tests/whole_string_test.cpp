// Whole-string conversions: exact capacities against glibc iconv on the
// characters where ICU's tables and iconv agree, escape runs, character
// escapes, euro bytes, substitution modes and the C-library forms.
#include "runtime/encoding/strings/whole_string.h"

#include <errno.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "runtime/encoding/tests/encoding_test_support.h"
#include "runtime/encoding/tests/peer_text.h"
#include "runtime/platform/baselib/btk_status.h"

namespace {

using enc_test::hex;

template <typename D, typename S>
using Sized = std::function<int32_t(D*, int32_t, int32_t*, const S*, int32_t)>;

template <typename S, typename D>
struct Piece {
  std::basic_string<S> src;
  std::basic_string<D> dst;
};

// Every capacity from 1 to one past the whole result: the destination holds
// the longest run of whole characters that leaves room for the terminator,
// nothing is written past the capacity (the buffers are exact heap blocks),
// the status is 68 exactly when something was left out, and counting gives
// the whole length.
template <typename S, typename D>
void expect_exact_capacities(const std::vector<Piece<S, D>>& pieces, const Sized<D, S>& convert) {
  std::basic_string<S> src;
  std::basic_string<D> all;
  for (const auto& p : pieces) {
    src += p.src;
    all += p.dst;
  }
  int32_t length = -1;
  EXPECT_EQ(convert(nullptr, 0, &length, src.c_str(), 0x7FFFFFFF), E_OK);
  EXPECT_EQ(length, static_cast<int32_t>(all.size()));
  for (size_t capacity = 1; capacity <= all.size() + 1; ++capacity) {
    SCOPED_TRACE(capacity);
    std::basic_string<D> expected;
    for (const auto& p : pieces) {
      if (expected.size() + p.dst.size() > capacity - 1) break;
      expected += p.dst;
    }
    std::vector<D> out(capacity);
    length = -1;
    const int32_t status = convert(out.data(), static_cast<int32_t>(capacity), &length, src.c_str(), 0x7FFFFFFF);
    EXPECT_EQ(status, expected.size() == all.size() ? E_OK : E_BUFFER_OVERFLOW);
    ASSERT_GE(length, 0);
    ASSERT_LT(static_cast<size_t>(length), capacity);
    EXPECT_EQ(std::basic_string<D>(out.data(), static_cast<size_t>(length)), expected);
    EXPECT_EQ(out[static_cast<size_t>(length)], D{0});
  }
}

struct Row {
  btk_encoding_id row;
  const char* icu;    // the row's ICU name, for the agreement filter
  const char* iconv;  // the peer's name
};

const Row kRows[] = {
    {BTK_ENC_GBK, "GBK", "CP936"},        {BTK_ENC_SJIS, "SJIS", "CP932"}, {BTK_ENC_BIG5, "BIG5", "BIG5"},
    {BTK_ENC_EUC_KR, "EUC-KR", "EUC-KR"}, {37, "CP1252", "CP1252"},
};

std::string utf8_of(const std::u16string& u) { return iconv_peer::utf16le_to_utf8(u).out; }

class WholeString : public testing::Test {
 protected:
  void SetUp() override { enc_test::start(); }
};

TEST_F(WholeString, Utf16AndUtf8AtEveryCapacity) {
  const std::u16string text = u"ab\u00E9c\u4E2D\U0001F600d\u07FF\u0800";
  std::vector<Piece<char16_t, char>> to8;
  std::vector<Piece<char, char16_t>> to16;
  for (size_t i = 0; i < text.size(); ++i) {
    const size_t n = (text[i] >= 0xD800 && text[i] <= 0xDBFF) ? 2 : 1;
    const std::u16string c = text.substr(i, n);
    to8.push_back({c, utf8_of(c)});
    to16.push_back({utf8_of(c), c});
    i += n - 1;
  }
  expect_exact_capacities<char16_t, char>(to8, btk_utf16_to_utf8_str);
  expect_exact_capacities<char, char16_t>(to16, btk_utf8_to_utf16_str);
}

TEST_F(WholeString, Utf16ToUtf8Edges) {
  char out[8];
  int32_t length = -1;
  EXPECT_EQ(btk_utf16_to_utf8_str(out, 3, &length, u"abc", 0x7FFFFFFF), E_BUFFER_OVERFLOW);
  EXPECT_STREQ(out, "ab");
  EXPECT_EQ(length, 2);
  EXPECT_EQ(btk_utf16_to_utf8_str(out, 4, &length, u"abc", 0x7FFFFFFF), E_OK);
  EXPECT_EQ(length, 3);
  EXPECT_EQ(btk_utf16_to_utf8_str(out, 2, &length, u"\u00E9", 0x7FFFFFFF), E_BUFFER_OVERFLOW);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(out[0], '\0');
  EXPECT_EQ(btk_utf16_to_utf8_str(nullptr, 0, &length, u"A\u00E9\u4E2D", 0x7FFFFFFF), E_OK);
  EXPECT_EQ(length, 6);
  // The source length ends the source before its terminator.
  EXPECT_EQ(btk_utf16_to_utf8_str(out, 8, &length, u"abcdef", 2), E_OK);
  EXPECT_STREQ(out, "ab");
  // A destination with capacity 0.
  EXPECT_EQ(btk_utf16_to_utf8_str(out, 0, &length, u"abc", 0x7FFFFFFF), E_INVALID_ARG);
  // Illegal input: the text before it, terminated.
  const char16_t lone[] = {u'a', 0xD800, u'b', 0};
  EXPECT_EQ(btk_utf16_to_utf8_str(out, 8, &length, lone, 0x7FFFFFFF), E_INVALID_CHAR_SEQUENCE);
  EXPECT_STREQ(out, "a");
  EXPECT_EQ(btk_utf16_to_utf8_str(nullptr, 0, &length, lone, 0x7FFFFFFF), E_INVALID_CHAR_SEQUENCE);
  EXPECT_EQ(btk_utf8_to_utf16_str(nullptr, 0, &length, "a\xC0\x80", 0x7FFFFFFF), E_INVALID_CHAR_SEQUENCE);
}

TEST_F(WholeString, NullOrEmptySourceWritesTheTerminatorOnly) {
  char bytes[1] = {'x'};
  char16_t units[1] = {u'x'};
  int32_t length = -1;
  btk_from_utf16_state from{};
  from.row = BTK_ENC_GBK;
  btk_to_utf16_state to{};
  to.row = BTK_ENC_GBK;
  btk_transcode_state trans{};
  trans.target_row = BTK_ENC_GBK;
  trans.source_row = BTK_ENC_BIG5;
  btk_cmap_state map{};
  const std::vector<std::function<int32_t()>> calls = {
      [&] { return btk_utf16_to_utf8_str(bytes, 1, &length, nullptr, 5); },
      [&] { return btk_utf8_to_utf16_str(units, 1, &length, nullptr, 5); },
      [&] { return btk_utf16_to_enc_str(bytes, 1, &length, nullptr, 5, &from); },
      [&] { return btk_enc_to_utf16_str(units, 1, &length, nullptr, 5, &to, 0, 0); },
      [&] { return btk_enc_to_enc_str(bytes, 1, &length, nullptr, 5, &trans); },
      [&] { return btk_utf8_to_enc_str(bytes, 1, &length, nullptr, 5, &from); },
      [&] { return btk_enc_to_utf8_str(bytes, 1, &length, nullptr, 5, &to, 0, 0); },
      [&] { return btk_utf16_to_os_wcs_str(units, 1, &length, nullptr, 5, &map); },
      [&] { return btk_os_wcs_to_utf16_str(units, 1, &length, nullptr, 5, &map); },
      [&] { return btk_utf8_to_os_wcs_str(units, 1, &length, nullptr, 5, &map); },
      [&] { return btk_os_wcs_to_utf8_str(bytes, 1, &length, nullptr, 5, &map); },
      [&] { return btk_utf16_to_utf8_str(bytes, 1, &length, u"", 5); },
      [&] { return btk_enc_to_utf16_str(units, 1, &length, "abc", 0, &to, 0, 0); },
  };
  for (size_t i = 0; i < calls.size(); ++i) {
    SCOPED_TRACE(i);
    bytes[0] = 'x';
    units[0] = u'x';
    length = -1;
    EXPECT_EQ(calls[i](), E_OK);
    EXPECT_EQ(length, 0);
    EXPECT_TRUE(bytes[0] == '\0' || units[0] == 0);
  }
}

// UTF-16 and UTF-8 into each row and back, at every capacity, against iconv.
TEST_F(WholeString, CodePagesAtEveryCapacityAgainstIconv) {
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.iconv);
    std::vector<peer_text::Char> chars = peer_text::agreed(r.icu, r.iconv);
    ASSERT_GE(chars.size(), 8u);
    chars.insert(chars.begin() + 3, {u"x", "x"});  // ASCII between non-ASCII text
    std::vector<Piece<char16_t, char>> from16;
    std::vector<Piece<char, char16_t>> to16;
    std::vector<Piece<char, char>> from8;
    std::vector<Piece<char, char>> to8;
    for (const auto& c : chars) {
      from16.push_back({c.units, c.bytes});
      to16.push_back({c.bytes, c.units});
      from8.push_back({utf8_of(c.units), c.bytes});
      to8.push_back({c.bytes, utf8_of(c.units)});
    }
    const btk_encoding_id row = r.row;
    expect_exact_capacities<char16_t, char>(from16,
                                            [row](char* d, int32_t cap, int32_t* len, const char16_t* s, int32_t n) {
                                              btk_from_utf16_state st{};
                                              st.row = row;
                                              st.context.row = row;
                                              return btk_utf16_to_enc_str(d, cap, len, s, n, &st);
                                            });
    expect_exact_capacities<char, char16_t>(to16,
                                            [row](char16_t* d, int32_t cap, int32_t* len, const char* s, int32_t n) {
                                              btk_to_utf16_state st{};
                                              st.row = row;
                                              return btk_enc_to_utf16_str(d, cap, len, s, n, &st, 0, 0);
                                            });
    expect_exact_capacities<char, char>(from8, [row](char* d, int32_t cap, int32_t* len, const char* s, int32_t n) {
      btk_from_utf16_state st{};
      st.row = row;
      st.context.row = row;
      return btk_utf8_to_enc_str(d, cap, len, s, n, &st);
    });
    expect_exact_capacities<char, char>(to8, [row](char* d, int32_t cap, int32_t* len, const char* s, int32_t n) {
      btk_to_utf16_state st{};
      st.row = row;
      return btk_enc_to_utf8_str(d, cap, len, s, n, &st, 0, 0);
    });
    // Between two rows: this one into UTF-8 (row 1) and into UTF-16LE.
    std::vector<Piece<char, char>> to_le;
    for (const auto& c : chars) {
      std::string le;
      for (char16_t u : c.units) {
        le += static_cast<char>(u & 0xFF);
        le += static_cast<char>(u >> 8);
      }
      to_le.push_back({c.bytes, le});
    }
    for (const auto& [target, pieces] : {std::pair{BTK_ENC_UTF8, to8}, std::pair{BTK_ENC_UTF16LE, to_le}}) {
      expect_exact_capacities<char, char>(
          pieces, [row, target = target](char* d, int32_t cap, int32_t* len, const char* s, int32_t n) {
            btk_transcode_state st{};
            st.target_row = target;
            st.source_row = row;
            st.context.row = target;
            return btk_enc_to_enc_str(d, cap, len, s, n, &st);
          });
    }
  }
}

TEST_F(WholeString, LongTextCrossesEveryPieceBoundary) {
  // 3000 copies of U+4E2D: several 1024-byte scratch loads and 256-unit
  // pieces; the count and the fill agree with iconv.
  const std::u16string text(3000, u'\u4E2D');
  const std::string peer = iconv_peer::convert("CP936", "UTF-16LE", text.data(), text.size() * 2).out;
  btk_from_utf16_state st{};
  st.row = BTK_ENC_GB2312;
  int32_t length = 0;
  EXPECT_EQ(btk_utf16_to_enc_str(nullptr, 0, &length, text.c_str(), 0x7FFFFFFF, &st), E_OK);
  EXPECT_EQ(length, 6000);
  std::vector<char> out(6001);
  EXPECT_EQ(btk_utf16_to_enc_str(out.data(), 6001, &length, text.c_str(), 0x7FFFFFFF, &st), E_OK);
  EXPECT_EQ(std::string(out.data(), 6000), peer);
  // One byte short: the last character goes, whole.
  EXPECT_EQ(btk_utf16_to_enc_str(out.data(), 6000, &length, text.c_str(), 0x7FFFFFFF, &st), E_BUFFER_OVERFLOW);
  EXPECT_EQ(length, 5998);
  // And back, through the 512-unit pivot of the UTF-8 engine.
  std::vector<char> utf8(9001);
  btk_to_utf16_state to{};
  to.row = BTK_ENC_GB2312;
  EXPECT_EQ(btk_enc_to_utf8_str(utf8.data(), 9001, &length, peer.c_str(), 0x7FFFFFFF, &to, 0, 0), E_OK);
  EXPECT_EQ(std::string(utf8.data(), static_cast<size_t>(length)), utf8_of(text));
}

TEST_F(WholeString, EscapeRunsPassEveryMemberUnchanged) {
  const std::u16string run = {1, u'A', 0x85, 2};
  char bytes[16];
  int32_t length = 0;
  EXPECT_EQ(btk_utf16_to_utf8_str(bytes, 16, &length, run.c_str(), 0x7FFFFFFF), E_OK);
  EXPECT_EQ(hex(std::string(bytes, length)), "01 41 C2 85 02");
  // Into every row without the stateful flag, strict mode: U+0085 is no
  // character of most of them, yet the run passes.
  for (btk_encoding_id row = 0; row < BTK_ENCODING_ROWS; ++row) {
    if (!btk_encoding_row_valid(row) || btk_encoding_table[row].stateful || btk_encoding_table[row].unicode_form ||
        row == BTK_ENC_NATIVE)
      continue;
    SCOPED_TRACE(btk_encoding_table[row].icu_name);
    btk_from_utf16_state st{};
    st.row = row;
    EXPECT_EQ(btk_utf16_to_enc_str(bytes, 16, &length, run.c_str(), 0x7FFFFFFF, &st), E_OK);
    EXPECT_EQ(hex(std::string(bytes, length)), "01 41 85 02");
    char16_t units[8];
    btk_to_utf16_state to{};
    to.row = row;
    EXPECT_EQ(btk_enc_to_utf16_str(units, 8, &length,
                                   "\x01"
                                   "A\x85\x02",
                                   0x7FFFFFFF, &to, 0, 0),
              E_OK);
    EXPECT_EQ(std::u16string(units, length), run);
  }
  // Eighteen characters between the markers: no run; they are ordinary
  // text, and U+0085 is unmappable in GBK.
  std::u16string long_run = {1};
  long_run += std::u16string(17, u'a') + u"\u0085";
  long_run += char16_t{2};
  btk_from_utf16_state st{};
  st.row = BTK_ENC_GBK;
  char wide[32];
  EXPECT_EQ(btk_utf16_to_enc_str(wide, 32, &length, long_run.c_str(), 0x7FFFFFFF, &st), E_INVALID_CHAR_SEQUENCE);
  EXPECT_EQ(length, 18);
  // A run of ten characters alone into a capacity of 7: 0x01, four
  // characters, 0x02 and the terminator.
  std::u16string ten = {1};
  ten += u"0123456789";
  ten += char16_t{2};
  EXPECT_EQ(btk_utf16_to_utf8_str(bytes, 7, &length, ten.c_str(), 0x7FFFFFFF), E_BUFFER_OVERFLOW);
  EXPECT_EQ(hex(std::string(bytes, length + 1)), "01 30 31 32 33 02 00");
  char16_t units[7];
  EXPECT_EQ(btk_utf8_to_utf16_str(units, 7, &length, utf8_of(ten).c_str(), 0x7FFFFFFF), E_BUFFER_OVERFLOW);
  EXPECT_EQ(std::u16string(units, length), std::u16string({1, u'0', u'1', u'2', u'3', 2}));
  // Too short to keep anything: the run is left out.
  EXPECT_EQ(btk_utf16_to_utf8_str(bytes, 3, &length, ten.c_str(), 0x7FFFFFFF), E_BUFFER_OVERFLOW);
  EXPECT_EQ(length, 0);
  // Counting counts a run's elements in the destination's form.
  EXPECT_EQ(btk_utf16_to_utf8_str(nullptr, 0, &length, run.c_str(), 0x7FFFFFFF), E_OK);
  EXPECT_EQ(length, 5);
}

TEST_F(WholeString, SubstitutionModesIntoACodePage) {
  struct Case {
    int32_t mode;
    int32_t status;
    std::string bytes;
    int32_t loss;
  } cases[] = {
      {0, E_INVALID_CHAR_SEQUENCE, "a", 1},
      {63, E_OK, "a?b", 1},
      {-2, E_OK,
       "a\x01o\x02"
       "b",
       1},
      {-1, E_OK, "a=%%%IF-%=b", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    btk_from_utf16_state st{};
    st.row = 11;  // ISO-8859-1
    st.mode = c.mode;
    int32_t loss = 0;
    st.context.flag = &loss;
    st.context.row = 11;
    char out[32];
    int32_t length = 0;
    EXPECT_EQ(btk_utf16_to_enc_str(out, 32, &length, u"a\u4E00b", 0x7FFFFFFF, &st), c.status);
    EXPECT_EQ(std::string(out, length), c.bytes);
    EXPECT_EQ(loss, c.loss);
    // U+20AC becomes the euro byte 0x80 in every mode, without loss.
    loss = 0;
    st.icu_error = U_ZERO_ERROR;
    EXPECT_EQ(btk_utf16_to_enc_str(out, 32, &length, u"\u20AC", 0x7FFFFFFF, &st), E_OK);
    EXPECT_EQ(hex(std::string(out, length)), "80");
    EXPECT_EQ(loss, 0);
  }
}

TEST_F(WholeString, EscapesDecodeBackIntoTheirCharacters) {
  // The escape mode writes U+4E2D as an escape in ISO-8859-1; reading it
  // back gives the character, in UTF-16 and in UTF-8.
  btk_from_utf16_state from{};
  from.row = 11;
  from.mode = -1;
  char escaped[64];
  int32_t length = 0;
  ASSERT_EQ(btk_utf16_to_enc_str(escaped, 64, &length, u"x\u4E2Dy\U0001F600", 0x7FFFFFFF, &from), E_OK);
  EXPECT_STREQ(escaped, "x=%%%IGC%=y=%%%q0SrF-%=");
  char16_t units[16];
  btk_to_utf16_state to{};
  to.row = 11;
  EXPECT_EQ(btk_enc_to_utf16_str(units, 16, &length, escaped, 0x7FFFFFFF, &to, 0, 0), E_OK);
  EXPECT_EQ(std::u16string(units, length), u"x\u4E2Dy\U0001F600");
  char utf8[32];
  EXPECT_EQ(btk_enc_to_utf8_str(utf8, 32, &length, escaped, 0x7FFFFFFF, &to, 0, 0), E_OK);
  EXPECT_EQ(std::string(utf8, length), "x\xE4\xB8\xADy\xF0\x9F\x98\x80");
  EXPECT_EQ(btk_enc_to_utf16_str(nullptr, 0, &length, escaped, 0x7FFFFFFF, &to, 0, 0), E_OK);
  EXPECT_EQ(length, 5);
  // Text after the last triple up to "%=" is dropped.
  EXPECT_EQ(btk_enc_to_utf16_str(units, 16, &length, "=%%%IGCzz%=!", 0x7FFFFFFF, &to, 0, 0), E_OK);
  EXPECT_EQ(std::u16string(units, length), u"\u4E2D!");
  // Without the closing "%=" the bytes are the characters they are.
  EXPECT_EQ(btk_enc_to_utf16_str(units, 16, &length, "=%%%IGC", 0x7FFFFFFF, &to, 0, 0), E_OK);
  EXPECT_EQ(std::u16string(units, length), u"=%%%IGC");
  // An escape whose triples hold a lone low surrogate is illegal.
  EXPECT_EQ(btk_enc_to_utf16_str(units, 16, &length, "a=%%%rF-%=", 0x7FFFFFFF, &to, 0, 0), E_INVALID_CHAR_SEQUENCE);
  EXPECT_EQ(std::u16string(units, length), u"a");
  // Members from Unicode forms leave escapes alone.
  EXPECT_EQ(btk_utf8_to_utf16_str(units, 16, &length, "=%%%74B%=", 0x7FFFFFFF), E_OK);
  EXPECT_EQ(std::u16string(units, length), u"=%%%74B%=");
}

TEST_F(WholeString, EuroBytesReadAsTheEuroSign) {
  // ISO-8859-1 maps 0x80 to U+0080 and 0xA4 to U+00A4; with the euro bytes
  // both are U+20AC (a deliberate departure from the code page).
  btk_to_utf16_state to{};
  to.row = 11;
  char16_t units[8];
  int32_t length = 0;
  EXPECT_EQ(btk_enc_to_utf16_str(units, 8, &length, "a\x80\xA4", 0x7FFFFFFF, &to, 0x80, 0xA4), E_OK);
  EXPECT_EQ(std::u16string(units, length), u"a\u20AC\u20AC");
  char utf8[16];
  EXPECT_EQ(btk_enc_to_utf8_str(utf8, 16, &length, "\xA4", 0x7FFFFFFF, &to, 0x80, 0xA4), E_OK);
  EXPECT_EQ(hex(std::string(utf8, length)), "E2 82 AC");
  // Room for the euro sign and the terminator, or 68.
  EXPECT_EQ(btk_enc_to_utf8_str(utf8, 3, &length, "\xA4", 0x7FFFFFFF, &to, 0x80, 0xA4), E_BUFFER_OVERFLOW);
  EXPECT_EQ(length, 0);
  // A multibyte row: only its euro byte; 0xA4 is a lead byte there.
  to.row = BTK_ENC_GB2312;
  EXPECT_EQ(btk_enc_to_utf16_str(units, 8, &length, "\x80\xA4\xA1", 0x7FFFFFFF, &to, 0x80, 0), E_OK);
  EXPECT_EQ(std::u16string(units, length), u"\u20AC\u3041");
}

// The walk passes over pending text in blocks of 64 and 16 bytes looking
// for the bytes that need a look: a euro byte, an escape run, an '=' are
// each found at every place of a long text, before, inside and after the
// blocks, also with both euro bytes the same.
TEST_F(WholeString, SpecialBytesAreFoundAtEveryPlaceOfALongText) {
  const int kChars = 150;  // GBK A1 A1 is U+3000
  struct Special {
    std::string bytes;
    std::u16string units;
    uint8_t euro1, euro2;
  } specials[] = {
      // 0xFF is no GBK byte: only the walk can make it the euro sign.
      {"\xFF", u"\u20AC", 0xFF, 0},
      {"\xFF", u"\u20AC", 0x80, 0xFF},
      {"\xFF", u"\u20AC", 0xFF, 0xFF},
      {"\x01"
       "ab\x02",
       u"\x01"
       u"ab\x02",
       0x80, 0},
      {"=x", u"=x", 0, 0},
  };
  for (const Special& special : specials) {
    for (int at = 0; at <= kChars; at++) {
      std::string text;
      std::u16string expected;
      for (int i = 0; i < kChars; i++) {
        if (i == at) {
          text += special.bytes;
          expected += special.units;
        }
        text += "\xA1\xA1";
        expected += u'\u3000';
      }
      if (at == kChars) {
        text += special.bytes;
        expected += special.units;
      }
      btk_to_utf16_state to{};
      to.row = BTK_ENC_GBK;
      std::vector<char16_t> out(text.size() + 1);
      int32_t length = 0;
      ASSERT_EQ(btk_enc_to_utf16_str(out.data(), static_cast<int32_t>(out.size()), &length, text.c_str(), 0x7FFFFFFF,
                                     &to, special.euro1, special.euro2),
                E_OK)
          << hex(special.bytes) << " at " << at;
      ASSERT_EQ(std::u16string(out.data(), static_cast<size_t>(length)), expected)
          << hex(special.bytes) << " at " << at;
    }
  }
}

TEST_F(WholeString, StatefulRowsConvertInOnePiece) {
  const std::u16string text = u"ab\u65E5\u672Ccd";
  const std::string peer = iconv_peer::convert("ISO-2022-JP", "UTF-16LE", text.data(), text.size() * 2).out;
  btk_from_utf16_state st{};
  st.row = BTK_ENC_ISO2022JP;
  char out[64];
  int32_t length = 0;
  EXPECT_EQ(btk_utf16_to_enc_str(out, 64, &length, text.c_str(), 0x7FFFFFFF, &st), E_OK);
  EXPECT_EQ(hex(std::string(out, length)), hex(peer));
  char16_t units[16];
  btk_to_utf16_state to{};
  to.row = BTK_ENC_ISO2022JP;
  EXPECT_EQ(btk_enc_to_utf16_str(units, 16, &length, peer.c_str(), 0x7FFFFFFF, &to, 0, 0), E_OK);
  EXPECT_EQ(std::u16string(units, length), text);
}

TEST_F(WholeString, EucJpSecondTryThroughShiftJis) {
  // NEC row 13 (circled digit one, JIS 0x2D21) is missing from the EUC-JP
  // table; the fallback finds it as Shift-JIS 87 40.
  btk_to_utf16_state to{};
  to.row = BTK_ENC_EUC_JP_IBM;
  char16_t units[8];
  int32_t length = 0;
  const int32_t status = btk_enc_to_utf16_str(units, 8, &length, "a\xAD\xA1", 0x7FFFFFFF, &to, 0, 0);
  EXPECT_EQ(status, E_OK);
  EXPECT_EQ(std::u16string(units, length), u"a\u2460");
}

TEST_F(WholeString, CLibraryForms) {
  char out[8] = {};
  EXPECT_EQ(btk_wcstombs_utf8(out, u"abc", 3), 3u);
  EXPECT_EQ(std::string(out, 3), "abc");
  EXPECT_EQ(out[3], '\0');  // untouched: no terminator
  memset(out, 'x', sizeof out);
  EXPECT_EQ(btk_wcstombs_utf8(out, u"abc", 8), 3u);
  EXPECT_STREQ(out, "abc");
  EXPECT_EQ(btk_wcstombs_utf8(nullptr, u"a\u00E9\u4E2D", 0), 6u);
  // A character that does not fit whole is left out.
  memset(out, 'x', sizeof out);
  EXPECT_EQ(btk_wcstombs_utf8(out, u"a\u4E2D", 3), 1u);
  EXPECT_EQ(out[0], 'a');
  const char16_t lone[] = {u'a', 0xDC00, 0};
  errno = 0;
  EXPECT_EQ(btk_wcstombs_utf8(out, lone, 8), static_cast<size_t>(-1));
  EXPECT_EQ(errno, 42);
  EXPECT_EQ(btk_wcstombs_utf8(out, nullptr, 8), 0u);
  EXPECT_EQ(out[0], '\0');
  EXPECT_EQ(btk_wcstombs_utf8(out, u"abc", 0), 0u);

  char16_t units[4] = {};
  EXPECT_EQ(btk_mbstowcs_utf8(units, "ab\xE4\xB8\xAD", 3), 3u);
  EXPECT_EQ(std::u16string(units, 3), u"ab\u4E2D");
  EXPECT_EQ(btk_mbstowcs_utf8(nullptr, "\xF0\x9F\x98\x80", 0), 2u);
  errno = 0;
  EXPECT_EQ(btk_mbstowcs_utf8(units, "a\xFF", 4), static_cast<size_t>(-1));
  EXPECT_EQ(errno, 42);
  // A run that fits exactly is kept whole without a terminator.
  char run[4];
  const char16_t run16[] = {1, u'a', 2, 0};
  EXPECT_EQ(btk_wcstombs_utf8(run, run16, 3), 3u);
  EXPECT_EQ(hex(std::string(run, 3)), "01 61 02");
}

TEST_F(WholeString, NativeWideCharactersInAUtf8LocaleAreTheUnits) {
  enc_test::FactsGuard facts;
  facts.utf8_native();
  const std::u16string text = u"a\u4E2D\U0001F600";
  btk_cmap_state map{0, nullptr, 0};
  char16_t units[8];
  int32_t length = 0;
  EXPECT_EQ(btk_utf16_to_os_wcs_str(units, 8, &length, text.c_str(), 0x7FFFFFFF, &map), E_OK);
  EXPECT_EQ(std::u16string(units, length), text);
  EXPECT_EQ(btk_utf8_to_os_wcs_str(units, 8, &length, utf8_of(text).c_str(), 0x7FFFFFFF, &map), E_OK);
  EXPECT_EQ(std::u16string(units, length), text);
  char bytes[16];
  EXPECT_EQ(btk_os_wcs_to_utf8_str(bytes, 16, &length, u"=%%%74B%=!", 0x7FFFFFFF, &map), E_OK);
  EXPECT_EQ(std::string(bytes, length), "\xE2\x82\xAC!");
  // A pair that would fill the output is left out whole.
  EXPECT_EQ(btk_os_wcs_to_utf16_str(units, 3, &length, text.c_str(), 0x7FFFFFFF, &map), E_BUFFER_OVERFLOW);
  EXPECT_EQ(std::u16string(units, length), u"a\u4E2D");
}

TEST_F(WholeString, NativeWideCharactersThroughTheCompatibilityMaps) {
  enc_test::FactsGuard facts;
  facts.native("windows-1252", false, 0x80);
  // A two-entry map: U+00E9 is the native wide 0x00E9, U+20AC is 0x0080.
  btk_wc_map_entry by_code_point[] = {{0x00E9, 0x00E9}, {0x0080, 0x20AC}};
  btk_wc_map_entry by_wide[] = {{0x0080, 0x20AC}, {0x00E9, 0x00E9}};
  btk_unicode_state.compat_by_code_point = by_code_point;
  btk_unicode_state.compat_by_wide = by_wide;
  btk_unicode_state.compat_count = 2;
  int32_t loss = 0;
  btk_cmap_state map{0, &loss, -1};
  char16_t units[32];
  int32_t length = 0;
  EXPECT_EQ(btk_utf16_to_os_wcs_str(units, 32, &length, u"\u00E9\u20AC\u4E2D", 0x7FFFFFFF, &map), E_OK);
  EXPECT_EQ(std::u16string(units, length), u"\u00E9\u0080=%%%IGC%=");
  EXPECT_EQ(loss, 1);
  EXPECT_EQ(btk_os_wcs_to_utf16_str(units, 32, &length, u"\u0080=%%%IGC%=", 0x7FFFFFFF, &map), E_OK);
  EXPECT_EQ(std::u16string(units, length), u"\u20AC\u4E2D");
  map.mode = 0;
  EXPECT_EQ(btk_utf16_to_os_wcs_str(units, 32, &length, u"a\u4E2D", 0x7FFFFFFF, &map), E_INVALID_CHAR_SEQUENCE);
  EXPECT_EQ(btk_os_wcs_to_utf16_str(units, 32, &length, u"\u00FF", 0x7FFFFFFF, &map), E_INVALID_CHAR_SEQUENCE);
  btk_unicode_state.compat_by_code_point = nullptr;
  btk_unicode_state.compat_by_wide = nullptr;
  btk_unicode_state.compat_count = 0;
}

}  // namespace
