// The converter callbacks in every substitution mode on plain ICU
// converters, the EUC-JP second try, and the ICU status mapping.
#include "runtime/encoding/converters/converter_callbacks.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/encoding/tests/encoding_test_support.h"
#include "runtime/platform/baselib/btk_status.h"

namespace {

using enc_test::hex;

struct Converted {
  UErrorCode error;
  std::string bytes;
};

// Converts units with a from-Unicode callback and context on a fresh
// ISO-8859-1 converter (the euro row 11 in the contexts).
Converted from_unicode(UConverterFromUCallback callback, const void* context, const std::u16string& units) {
  UErrorCode error = U_ZERO_ERROR;
  UConverter* c = ucnv_open("ISO-8859-1", &error);
  ucnv_setFromUCallBack(c, callback, context, nullptr, nullptr, &error);
  char out[64];
  char* o = out;
  const UChar* in = units.data();
  ucnv_fromUnicode(c, &o, out + sizeof out, &in, units.data() + units.size(), nullptr, true, &error);
  ucnv_close(c);
  return {error, std::string(out, o)};
}

TEST(ConverterCallbacks, FromUnicodeInEveryMode) {
  enc_test::start();
  struct Case {
    const char* name;
    UConverterFromUCallback callback;
    int32_t mode;
    UErrorCode error;
    std::string bytes;
  } cases[] = {
      {"strict", btk_ucb_from_strict, 0, U_INVALID_CHAR_FOUND, "a"},
      {"escape", btk_ucb_from_escape, -1, U_ZERO_ERROR, "a=%%%IF-%=b"},
      {"run", btk_ucb_from_substitute, -2, U_ZERO_ERROR,
       "a\x01o\x02"
       "b"},
      {"byte", btk_ucb_from_substitute, 0x3F, U_ZERO_ERROR, "a?b"},
      {"any byte", btk_ucb_from_substitute_any, 0x13F, U_ZERO_ERROR, "a?b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int32_t flag = 0;
    btk_from_ucb_context context{};
    btk_from_ucb_context_set_mode(&context, c.mode);
    context.flag = &flag;
    context.row = 11;
    const Converted r = from_unicode(c.callback, &context, u"a\u4E00b");
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(r.bytes, c.bytes);
    EXPECT_EQ(flag, 1);
    // U+20AC is the row's euro byte in every mode, without the flag.
    flag = 0;
    const Converted euro = from_unicode(c.callback, &context, u"\u20AC");
    EXPECT_EQ(euro.error, U_ZERO_ERROR);
    EXPECT_EQ(hex(euro.bytes), "80");
    EXPECT_EQ(flag, 0);
    // An unpaired surrogate: only substitute_any replaces it.
    const Converted lone = from_unicode(c.callback, &context, std::u16string({u'a', 0xDC00, u'b'}));
    if (c.callback == btk_ucb_from_substitute_any) {
      EXPECT_EQ(lone.bytes, "a?b");
    } else {
      EXPECT_EQ(lone.error, U_ILLEGAL_CHAR_FOUND);
    }
  }
  // Without a context: substitutions drop the character, the escape is
  // still written, strict still fails.
  EXPECT_EQ(from_unicode(btk_ucb_from_substitute, nullptr, u"a\u4E00b").bytes, "ab");
  EXPECT_EQ(from_unicode(btk_ucb_from_escape, nullptr, u"\U0001F600").bytes, "=%%%q0SrF-%=");
  EXPECT_EQ(from_unicode(btk_ucb_from_strict, nullptr, u"\u20AC").error, U_INVALID_CHAR_FOUND);
}

TEST(ConverterCallbacks, ToUnicode) {
  const struct {
    const char* name;
    UConverterToUCallback callback;
    UErrorCode error;
    std::u16string units;
    int32_t flag;
  } cases[] = {
      {"strict", btk_ucb_to_strict, U_ILLEGAL_CHAR_FOUND, u"a", 1},
      {"replacement", btk_ucb_to_replacement, U_ZERO_ERROR, u"a\uFFFDb", 0},
      {"bytes as units", btk_ucb_to_bytes_as_units, U_ZERO_ERROR, u"a\u00FFb", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int32_t flag = 0;
    btk_to_ucb_context context{{0xFFFD, 0}, 1, &flag};
    UErrorCode error = U_ZERO_ERROR;
    UConverter* cp = ucnv_open("GB2312", &error);  // 0xFF begins no character
    ucnv_setToUCallBack(cp, c.callback, &context, nullptr, nullptr, &error);
    UChar out[8];
    UChar* o = out;
    const char* in =
        "a\xFF"
        "b";
    ucnv_toUnicode(cp, &o, out + 8, &in, in + 3, nullptr, true, &error);
    ucnv_close(cp);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(std::u16string(out, o), c.units);
    EXPECT_EQ(flag, c.flag);
  }
}

TEST(ConverterCallbacks, EucJpThroughShiftJis) {
  // B0 A1: JIS 0x3021, Shift-JIS 88 9F, U+4E9C.
  UChar out[2];
  int32_t length = 2;
  EXPECT_LE(btk_eucjp_fallback_decode("\xB0\xA1", &length, UCNV_UNASSIGNED, out), U_ZERO_ERROR);
  EXPECT_EQ(length, 1);
  EXPECT_EQ(out[0], 0x4E9C);
  // NEC row 13, circled digit one: JIS 0x2D21, Shift-JIS 87 40.
  length = 2;
  EXPECT_LE(btk_eucjp_fallback_decode("\xAD\xA1", &length, UCNV_UNASSIGNED, out), U_ZERO_ERROR);
  EXPECT_EQ(out[0], 0x2460);
  // Only unassigned sequences of two bytes or more; one-byte codes have no
  // JIS form.
  length = 2;
  EXPECT_EQ(btk_eucjp_fallback_decode("\xAD\xA1", &length, UCNV_ILLEGAL, out), U_INVALID_CHAR_FOUND);
  length = 1;
  EXPECT_EQ(btk_eucjp_fallback_decode("\xAD", &length, UCNV_UNASSIGNED, out), U_INVALID_CHAR_FOUND);
  length = 2;
  EXPECT_EQ(btk_eucjp_fallback_decode("\x8F\xA1", &length, UCNV_UNASSIGNED, out), U_INVALID_CHAR_FOUND);
}

TEST(ConverterCallbacks, IcuStatusMapping) {
  const struct {
    int32_t icu;
    int32_t status;
  } cases[] = {
      {-124, E_OK}, {0, E_OK}, {1, 35},   {2, 43},   {3, 38},   {4, 43},  {5, 1},    {6, 432}, {7, 112},
      {8, 66},      {9, 432},  {10, 368}, {11, 368}, {12, 368}, {13, 38}, {14, 43},  {15, 68}, {16, 34},
      {17, 1},      {18, 368}, {19, 368}, {20, 68},  {21, 1},   {29, 1},  {30, 193}, {31, 1},  {65536, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(btk_icu_status(static_cast<UErrorCode>(c.icu)), c.status) << c.icu;
  }
  struct {
    UErrorCode error;
    int32_t rest;
  } state = {U_BUFFER_OVERFLOW_ERROR, 0};
  EXPECT_EQ(btk_conv_status(&state), E_BUFFER_OVERFLOW);
}

}  // namespace
