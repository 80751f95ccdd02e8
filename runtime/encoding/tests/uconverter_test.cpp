// The streaming converter object: its factory and the converter cache,
// escape runs and character escapes split across calls, euro bytes,
// substitution modes, ASCII by the row's table wherever the input is cut,
// pending counts, offsets, and streaming over every split of the input
// against glibc iconv.
#include "runtime/encoding/converters/uconverter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/encoding/tests/encoding_test_support.h"
#include "runtime/encoding/tests/peer_text.h"
#include "runtime/platform/baselib/btk_status.h"

namespace {

using enc_test::hex;

// An object that is released at the end of the test.
struct Object {
  btkUConverter* p = nullptr;
  Object(btk_encoding_id id, int32_t mode) { EXPECT_EQ(btk_uconv_create(&p, id, mode), E_OK); }
  ~Object() { btk_uconv_release(&p); }
  btkUConverter* operator->() const { return p; }
};

struct ToResult {
  int32_t status = 0;
  std::u16string units;
};

// Feeds the bytes in pieces (cuts at the given positions), each call with
// `room` units of output at most, calling again while the object reports a
// full output; the last piece is flushed.
ToResult to_utf16(btkUConverter* o, const std::string& bytes, const std::vector<size_t>& cuts, size_t room) {
  ToResult r;
  size_t from = 0;
  for (size_t i = 0; i <= cuts.size(); ++i) {
    const size_t to = i < cuts.size() ? cuts[i] : bytes.size();
    const bool flush = i == cuts.size();
    const char* in = bytes.data() + from;
    const char* const in_end = bytes.data() + to;
    for (int guard = 0; guard < 100000; ++guard) {
      std::vector<char16_t> out(room);
      char16_t* o16 = out.data();
      r.status = btk_uconv_to_utf16(o, &o16, out.data() + room, &in, in_end, flush);
      r.units.append(out.data(), o16);
      if (r.status != E_BUFFER_OVERFLOW) break;
    }
    if (r.status != E_OK) return r;
    EXPECT_EQ(in, in_end);
    from = to;
  }
  return r;
}

struct FromResult {
  int32_t status = 0;
  std::string bytes;
};

FromResult from_utf16(btkUConverter* o, const std::u16string& units, const std::vector<size_t>& cuts, size_t room) {
  FromResult r;
  size_t from = 0;
  for (size_t i = 0; i <= cuts.size(); ++i) {
    const size_t to = i < cuts.size() ? cuts[i] : units.size();
    const bool flush = i == cuts.size();
    const char16_t* in = units.data() + from;
    const char16_t* const in_end = units.data() + to;
    for (int guard = 0; guard < 100000; ++guard) {
      std::vector<char> out(room);
      char* o8 = out.data();
      r.status = btk_uconv_from_utf16(o, &o8, out.data() + room, &in, in_end, flush);
      r.bytes.append(out.data(), o8);
      if (r.status != E_BUFFER_OVERFLOW) break;
    }
    if (r.status != E_OK) return r;
    EXPECT_EQ(in, in_end);
    from = to;
  }
  return r;
}

ToResult to_utf16_whole(btk_encoding_id row, const std::string& bytes) {
  Object o(row, 0);
  return to_utf16(o.p, bytes, {}, bytes.size() + 8);
}

class UConverterObject : public testing::Test {
 protected:
  void SetUp() override { enc_test::start(); }
};

TEST_F(UConverterObject, FactoryRefusesWhatItCannotOpen) {
  EXPECT_EQ(btk_uconv_create(nullptr, BTK_ENC_GBK, 0), E_INVALID_ARG);
  btkUConverter* o = reinterpret_cast<btkUConverter*>(1);
  EXPECT_EQ(btk_uconv_create(&o, 7, 0), E_CHARCONV_INIT_ERROR);  // an empty row
  EXPECT_EQ(o, nullptr);
  EXPECT_EQ(btk_uconv_create(&o, 99, 0), E_CHARCONV_INIT_ERROR);
  EXPECT_EQ(o, nullptr);
  // Null objects.
  char16_t* u = nullptr;
  const char* b = nullptr;
  EXPECT_EQ(btk_uconv_to_utf16(nullptr, &u, u, &b, b, true), E_INVALID_ARG);
  EXPECT_EQ(btk_uconv_to_utf16_pending(nullptr), 0);
  btk_uconv_reset(nullptr);
  btk_uconv_release(nullptr);
  btkUConverter* none = nullptr;
  btk_uconv_release(&none);
}

TEST_F(UConverterObject, ObjectsBorrowFromTheCache) {
  const btk_encoding_id row = BTK_ENC_BIG5;
  enc_test::drop_cached(row);
  btkUConverter* a = nullptr;
  ASSERT_EQ(btk_uconv_create(&a, row, 0), E_OK);
  EXPECT_EQ(a->refCount(), 0);
  EXPECT_EQ(a->kind(), 32);
  UConverter* first = a->converter;
  btk_uconv_release(&a);
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(btk_encoding_table[row].cached, first);
  // The first object takes the cached converter, the second opens its own.
  btkUConverter* b = nullptr;
  btkUConverter* c = nullptr;
  ASSERT_EQ(btk_uconv_create(&b, row, 0), E_OK);
  ASSERT_EQ(btk_uconv_create(&c, row, 0), E_OK);
  EXPECT_EQ(b->converter, first);
  EXPECT_NE(c->converter, first);
  EXPECT_EQ(btk_encoding_table[row].cached, nullptr);
  // Given back: the slot keeps one, the other is closed.
  btk_uconv_release(&b);
  btk_uconv_release(&c);
  EXPECT_EQ(btk_encoding_table[row].cached, first);
  // A converter back in the cache carries the strict callbacks again, not
  // the object's, whose contexts are gone.
  UConverterToUCallback to_callback = nullptr;
  const void* to_context = nullptr;
  ucnv_getToUCallBack(first, &to_callback, &to_context);
  EXPECT_EQ(to_callback, btk_ucb_to_strict);
  EXPECT_EQ(to_context, nullptr);
  // A clone has the row and the mode, and a converter of its own.
  Object d(row, 63);
  btkUConverter* e = static_cast<btkUConverter*>(d->clone());
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->row, row);
  EXPECT_EQ(e->mode, 63);
  EXPECT_NE(e->converter, d->converter);
  btk_uconv_release(&e);
}

TEST_F(UConverterObject, EuroBytes) {
  // Single-byte rows: the euro byte and 0xA4 (a deliberate departure from
  // ISO-8859-1, which maps them to U+0080 and U+00A4).
  EXPECT_EQ(to_utf16_whole(11, "a\x80\xA4").units, u"a\u20AC\u20AC");
  EXPECT_EQ(to_utf16_whole(37, "\x80\xA4").units, u"\u20AC\u20AC");
  // A multibyte row has no second euro byte.
  EXPECT_EQ(to_utf16_whole(BTK_ENC_GB2312, "\x80\xA4\xA1").units, u"\u20AC\u3041");
  // And U+20AC goes out as the euro byte.
  Object o(11, 0);
  EXPECT_EQ(hex(from_utf16(o.p, u"\u20AC", {}, 8).bytes), "80");
}

TEST_F(UConverterObject, EscapeRunsAcrossCalls) {
  Object o(BTK_ENC_GBK, 0);
  const std::string run =
      "\x01"
      "AB\x02";
  // Split after 01 41: the first call writes nothing for them and holds
  // two bytes; the second writes all four units.
  char16_t out[8];
  char16_t* u = out;
  const char* in = run.data();
  EXPECT_EQ(btk_uconv_to_utf16(o.p, &u, out + 8, &in, run.data() + 2, false), E_OK);
  EXPECT_EQ(u, out);
  EXPECT_EQ(in, run.data() + 2);
  EXPECT_EQ(btk_uconv_to_utf16_pending(o.p), 2);
  EXPECT_EQ(btk_uconv_to_utf16(o.p, &u, out + 8, &in, run.data() + 4, true), E_OK);
  EXPECT_EQ(std::u16string(out, u), std::u16string({1, u'A', u'B', 2}));
  EXPECT_EQ(btk_uconv_to_utf16_pending(o.p), 0);

  // Sixteen characters make a run, seventeen do not: then the bytes go
  // through the converter, where 0x80-0x9F are no GB2312 characters but
  // come out as units of their value.
  const std::string body16 = std::string(15, 'a') + "\x85";
  const std::string run16 = "\x01" + body16 + "\x02";
  EXPECT_EQ(to_utf16_whole(BTK_ENC_GBK, run16).units, enc_test::units_of_bytes(run16));
  const std::string run17 = "\x01" + body16 + "b\x02";
  Object p(BTK_ENC_GB2312, 0);
  const ToResult r17 = to_utf16(p.p, run17, {}, 64);
  EXPECT_EQ(r17.status, E_OK);
  EXPECT_EQ(r17.units, enc_test::units_of_bytes(run17));
  // Every split of a run between text, in both directions.
  const std::string text = "x\xD6\xD0\x01 \x85\x9F\x02y";
  const std::u16string units = u"x\u4E2D\u0001 \u0085\u009F\u0002y";
  for (size_t cut = 0; cut <= text.size(); ++cut) {
    SCOPED_TRACE(cut);
    Object q(BTK_ENC_GBK, 0);
    EXPECT_EQ(to_utf16(q.p, text, {cut}, 64).units, units);
  }
  for (size_t cut = 0; cut <= units.size(); ++cut) {
    SCOPED_TRACE(cut);
    Object q(BTK_ENC_GBK, 0);
    EXPECT_EQ(hex(from_utf16(q.p, units, {cut}, 64).bytes), hex(text));
  }
}

TEST_F(UConverterObject, CharacterEscapesAcrossCalls) {
  const std::string euro = "=%%%74B%=";
  for (size_t cut = 0; cut <= euro.size(); ++cut) {
    SCOPED_TRACE(cut);
    Object o(11, 0);
    EXPECT_EQ(to_utf16(o.p, euro, {cut}, 8).units, u"\u20AC");
  }
  struct Case {
    const char* bytes;
    std::u16string units;
  } cases[] = {
      {"=%%x", u"=%%x"},
      {"a=%%%q0SrF-%=b", u"a\U0001F600b"},
      {"=%%%74B", u"=%%%74B"},            // cut short by the end: ordinary text
      {"=%%%74B%x", u"=%%%74B%x"},        // not closed
      {"=%%%7%=", u"=%%%7%="},            // a broken triple
      {"==%%%74B%=", u"=\u20AC"},         // the second '=' begins it
      {"=%%%q0S74B%=", u"\uFFFD\u20AC"},  // a high surrogate without its low one
      {"=%%%%=", u""},                    // an empty escape
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    for (size_t cut = 0; cut <= strlen(c.bytes); ++cut) {
      Object o(11, 0);
      EXPECT_EQ(to_utf16(o.p, c.bytes, {cut}, 8).units, c.units) << cut;
    }
  }
  // Longer than the object can hold (27 triples): ordinary characters.
  std::string long_escape = "=%%%";
  for (int i = 0; i < 27; ++i) long_escape += "74B";
  long_escape += "%=";
  EXPECT_EQ(to_utf16_whole(11, long_escape).units, enc_test::units_of_bytes(long_escape));
  std::string longest = "=%%%";
  for (int i = 0; i < 26; ++i) longest += "74B";
  longest += "%=";
  EXPECT_EQ(to_utf16_whole(11, longest).units, std::u16string(26, u'\u20AC'));
  // Held bytes count as pending.
  Object o(11, 0);
  char16_t out[4];
  char16_t* u = out;
  const char* in = euro.data();
  EXPECT_EQ(btk_uconv_to_utf16(o.p, &u, out + 4, &in, euro.data() + 6, false), E_OK);
  EXPECT_EQ(btk_uconv_to_utf16_pending(o.p), 6);
  btk_uconv_reset(o.p);
  EXPECT_EQ(btk_uconv_to_utf16_pending(o.p), 0);
}

TEST_F(UConverterObject, SubstitutionModes) {
  const std::u16string text = u"a\u4E00b";
  struct Case {
    int32_t mode;
    int32_t status;
    std::string bytes;
  } cases[] = {
      {0, E_INVALID_CHAR_SEQUENCE, "a"},
      {-1, E_OK, "a=%%%IF-%=b"},
      {-2, E_OK,
       "a\x01o\x02"
       "b"},
      {0x3F, E_OK, "a?b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Object o(11, c.mode);
    const FromResult r = from_utf16(o.p, text, {}, 32);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.bytes, c.bytes);
  }
  // Unpaired surrogates: replaced in the byte modes, refused otherwise.
  const std::u16string lone = {u'a', 0xD800, u'b'};
  for (int32_t mode : {0, -1}) {
    Object o(11, mode);
    EXPECT_EQ(from_utf16(o.p, lone, {}, 32).status, E_INVALID_CHAR_SEQUENCE) << mode;
  }
  Object q(11, 0x3F);
  EXPECT_EQ(from_utf16(q.p, lone, {}, 32).bytes, "a?b");
  // The Unicode rows: U+FFFD for what they cannot take.
  Object le(BTK_ENC_UTF16LE, 0);
  EXPECT_EQ(hex(from_utf16(le.p, lone, {}, 32).bytes), "61 00 FD FF 62 00");
  Object le_in(BTK_ENC_UTF16LE, 0);
  EXPECT_EQ(to_utf16(le_in.p, std::string("a\0b", 3), {}, 8).units, u"a\uFFFD");
  Object u8(BTK_ENC_UTF8, 0x3F);
  EXPECT_EQ(from_utf16(u8.p, lone, {}, 32).bytes, "a?b");
  // Bytes a row cannot decode come out as units of their value.
  EXPECT_EQ(to_utf16_whole(BTK_ENC_GB2312,
                           "a\xFF"
                           "b")
                .units,
            u"a\u00FFb");
}

// Streaming over every split of the input and with room for one element
// at a time, against iconv.
TEST_F(UConverterObject, StreamingAgreesWithIconv) {
  const struct {
    btk_encoding_id row;
    const char* icu;
    const char* iconv;
  } rows[] = {
      {BTK_ENC_GBK, "GBK", "CP936"},        {BTK_ENC_SJIS, "SJIS", "CP932"}, {BTK_ENC_BIG5, "BIG5", "BIG5"},
      {BTK_ENC_EUC_KR, "EUC-KR", "EUC-KR"}, {37, "CP1252", "CP1252"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.iconv);
    std::vector<peer_text::Char> chars = peer_text::agreed(r.icu, r.iconv);
    chars.resize(std::min<size_t>(chars.size(), 12));
    chars.insert(chars.begin() + 2, {u"ab", "ab"});
    chars.push_back({std::u16string({1, u'z', 2}), "\x01z\x02"});
    chars.push_back({u"q", "q"});
    const std::u16string units = peer_text::units_of(chars);
    const std::string bytes = peer_text::bytes_of(chars);
    for (size_t cut = 0; cut <= bytes.size(); ++cut) {
      Object o(r.row, 0);
      EXPECT_EQ(to_utf16(o.p, bytes, {cut}, 64).units, units) << "bytes cut at " << cut;
    }
    for (size_t cut = 0; cut <= units.size(); ++cut) {
      Object o(r.row, 0);
      EXPECT_EQ(hex(from_utf16(o.p, units, {cut}, 64).bytes), hex(bytes)) << "units cut at " << cut;
    }
    std::vector<size_t> every_byte;
    for (size_t i = 1; i < bytes.size(); ++i) every_byte.push_back(i);
    Object a(r.row, 0);
    EXPECT_EQ(to_utf16(a.p, bytes, every_byte, 1).units, units);
    std::vector<size_t> every_unit;
    for (size_t i = 1; i < units.size(); ++i) every_unit.push_back(i);
    Object b(r.row, 0);
    EXPECT_EQ(hex(from_utf16(b.p, units, every_unit, 1).bytes), hex(bytes));
  }
}

// Some tables map ASCII control bytes to other controls (the IBM ones swap
// 0x1A, 0x1C and 0x7F): every ASCII byte and unit converts as the row's ICU
// table says, whole, cut anywhere and one element at a time, in each
// substitution mode.
TEST_F(UConverterObject, AsciiConvertsByTheTableWhereverCut) {
  const struct {
    btk_encoding_id row;
    const char* other;  // one character outside ASCII, in the row's bytes
  } rows[] = {
      {BTK_ENC_SJIS, "\x82\xA0"}, {30, "\xA1"}, {37, "\xE9"}, {BTK_ENC_GBK, "\xD6\xD0"}, {BTK_ENC_EUC_JP, "\xA4\xA2"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(btk_encoding_table[r.row].icu_name);
    // Every ASCII byte but those that open a run or an escape, with the
    // other character between them now and then.
    std::string bytes;
    for (int b = 0x02; b < 0x80; ++b) {
      if (b == '=') continue;
      bytes.push_back(static_cast<char>(b));
      if (b % 9 == 0) bytes += r.other;
    }
    bytes += "\x1A\x1C\x7F";
    UErrorCode e = U_ZERO_ERROR;
    UConverter* icu = ucnv_open(btk_encoding_table[r.row].icu_name, &e);
    ASSERT_TRUE(U_SUCCESS(e));
    std::u16string units(bytes.size(), u'\0');
    units.resize(static_cast<size_t>(ucnv_toUChars(icu, units.data(), static_cast<int32_t>(units.size()), bytes.data(),
                                                   static_cast<int32_t>(bytes.size()), &e)));
    ucnv_close(icu);
    ASSERT_TRUE(U_SUCCESS(e));
    std::vector<size_t> every_byte;
    for (size_t i = 1; i < bytes.size(); ++i) every_byte.push_back(i);
    std::vector<size_t> every_unit;
    for (size_t i = 1; i < units.size(); ++i) every_unit.push_back(i);
    for (int32_t mode : {int32_t{BTK_SUBST_STRICT}, int32_t{BTK_SUBST_ESCAPE}, int32_t{26}}) {
      SCOPED_TRACE(mode);
      Object whole_to(r.row, mode);
      EXPECT_EQ(hex(to_utf16(whole_to.p, bytes, {}, 512).units), hex(units));
      Object whole_from(r.row, mode);
      EXPECT_EQ(hex(from_utf16(whole_from.p, units, {}, 512).bytes), hex(bytes));
      Object each_to(r.row, mode);
      EXPECT_EQ(hex(to_utf16(each_to.p, bytes, every_byte, 1).units), hex(units));
      Object each_from(r.row, mode);
      EXPECT_EQ(hex(from_utf16(each_from.p, units, every_unit, 1).bytes), hex(bytes));
    }
    for (size_t cut = 0; cut <= bytes.size(); ++cut) {
      Object o(r.row, 0);
      EXPECT_EQ(hex(to_utf16(o.p, bytes, {cut}, 64).units), hex(units)) << "bytes cut at " << cut;
    }
    for (size_t cut = 0; cut <= units.size(); ++cut) {
      Object o(r.row, 0);
      EXPECT_EQ(hex(from_utf16(o.p, units, {cut}, 64).bytes), hex(bytes)) << "units cut at " << cut;
    }
  }
}

// An escape run holds characters U+0020-U+009F. A byte or unit that the
// table maps to another character stands for none of them, so the run does
// not form and the table converts it: both directions then agree, and text
// written through a run reads back the same.
TEST_F(UConverterObject, RunsHoldOnlyWhatTheTableKeeps) {
  const struct {
    std::string bytes;
    std::u16string units;
  } cases[] = {
      {"\x01\x41\x7F\x02", u"\x01\x41\x1A\x02"},  // byte 7F is U+001A: no run
      {"\x01\x41\x1C\x02", u"\x01\x41\x7F\x02"},  // unit 7F is byte 1C: no run
      {"\x01\x41\x42\x02", u"\x01\x41\x42\x02"},  // a run, copied as it is
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(hex(c.bytes));
    Object to(BTK_ENC_SJIS, 0);
    EXPECT_EQ(hex(to_utf16(to.p, c.bytes, {}, 64).units), hex(c.units));
    Object from(BTK_ENC_SJIS, 0);
    EXPECT_EQ(hex(from_utf16(from.p, c.units, {}, 64).bytes), hex(c.bytes));
  }
}

TEST_F(UConverterObject, PendingCharacterInsideIcu) {
  Object o(BTK_ENC_GBK, 0);
  const std::string text = "\xD6\xD0";
  char16_t out[4];
  char16_t* u = out;
  const char* in = text.data();
  EXPECT_EQ(btk_uconv_to_utf16(o.p, &u, out + 4, &in, text.data() + 1, false), E_OK);
  EXPECT_EQ(u, out);
  EXPECT_EQ(btk_uconv_to_utf16_pending(o.p), 1);
  // An ASCII byte after a held lead byte goes to ICU with it, in order.
  EXPECT_EQ(btk_uconv_to_utf16(o.p, &u, out + 4, &in, text.data() + 2, true), E_OK);
  EXPECT_EQ(std::u16string(out, u), u"\u4E2D");
  // A high surrogate at the end of the units waits for its low one.
  Object p(BTK_ENC_GB2312, 0);
  const std::u16string pair = u"\U00020000";
  char bytes[8];
  char* b = bytes;
  const char16_t* src = pair.data();
  EXPECT_EQ(btk_uconv_from_utf16(p.p, &b, bytes + 8, &src, pair.data() + 1, false), E_OK);
  EXPECT_EQ(btk_uconv_from_utf16_pending(p.p), 1);
}

TEST_F(UConverterObject, OffsetsPointAtTheSourceBytes) {
  Object o(BTK_ENC_GBK, 0);
  const std::string text =
      "a\xD6\xD0"
      "b\x01"
      "c\x02=%%%74B%=\x80";
  char16_t out[16];
  int32_t offsets[16];
  char16_t* u = out;
  int32_t* off = offsets;
  const char* in = text.data();
  ASSERT_EQ(btk_uconv_to_utf16_offsets(o.p, &u, out + 16, &in, text.data() + text.size(), &off, true), E_OK);
  EXPECT_EQ(std::u16string(out, u), u"a\u4E2Db\u0001c\u0002\u20AC\u20AC");
  EXPECT_EQ(std::vector<int32_t>(offsets, off), (std::vector<int32_t>{0, 1, 3, 4, 4, 4, 7, 16}));
  // Units of a run continued from an earlier call have no offset.
  Object p(BTK_ENC_GBK, 0);
  u = out;
  off = offsets;
  in = text.data() + 4;
  ASSERT_EQ(btk_uconv_to_utf16_offsets(p.p, &u, out + 16, &in, text.data() + 6, &off, false), E_OK);
  ASSERT_EQ(btk_uconv_to_utf16_offsets(p.p, &u, out + 16, &in, text.data() + 7, &off, true), E_OK);
  EXPECT_EQ(std::vector<int32_t>(offsets, off), (std::vector<int32_t>{-1, -1, -1}));
}

TEST_F(UConverterObject, JapaneseFixUps) {
  // Units that ICU's EUC-JP and GB2312 tables give differently from the
  // ones the runtime uses.
  struct Case {
    btk_encoding_id row;
    const char* icu;
    char16_t icu_unit;
    char16_t unit;
  } cases[] = {
      {BTK_ENC_EUC_JP_IBM, "ibm-954", 0x00A6, 0xFFE4}, {BTK_ENC_EUC_JP_IBM, "ibm-954", 0x2014, 0x2015},
      {BTK_ENC_EUC_JP_IBM, "ibm-954", 0x2016, 0x2225}, {BTK_ENC_EUC_JP_IBM, "ibm-954", 0x2212, 0xFF0D},
      {BTK_ENC_EUC_JP_IBM, "ibm-954", 0x301C, 0xFF5E}, {BTK_ENC_GB2312, "GB2312", 0x2015, 0x2014},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.icu);
    UErrorCode status = U_ZERO_ERROR;
    UConverter* icu = ucnv_open(c.icu, &status);
    ucnv_setFromUCallBack(icu, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    char bytes[8];
    const int32_t n = ucnv_fromUChars(icu, bytes, 8, &c.icu_unit, 1, &status);
    ucnv_close(icu);
    ASSERT_TRUE(U_SUCCESS(status));
    EXPECT_EQ(to_utf16_whole(c.row, std::string(bytes, n)).units, std::u16string(1, c.unit));
    // Written back, the runtime's unit gives the bytes it was read from,
    // alone and among other text, wherever the input is cut.
    const std::u16string text = u"a" + std::u16string(1, c.unit) + u"\u3042" + std::u16string(1, c.unit);
    const std::string read_from(bytes, static_cast<size_t>(n));
    const std::string expected = "a" + read_from + "\xA4\xA2" + read_from;  // U+3042 is A4 A2 in both
    for (size_t cut = 0; cut <= text.size(); ++cut) {
      Object o(c.row, 0);
      const FromResult back = from_utf16(o.p, text, {cut}, 3);
      EXPECT_EQ(back.status, E_OK);
      EXPECT_EQ(hex(back.bytes), hex(expected)) << "cut at " << cut;
    }
  }
  // The EUC-JP second try through Shift-JIS (NEC row 13).
  EXPECT_EQ(to_utf16_whole(BTK_ENC_EUC_JP_IBM, "\xAD\xA1").units, u"\u2460");
}

TEST_F(UConverterObject, StatefulRowsStreamThroughIcu) {
  // ISO-2022-JP carries its double-byte text in bytes below 0x80; the
  // object leaves them to ICU.
  const std::u16string text = u"ab\u65E5\u672C\u8A9Ecd";
  const std::string bytes = iconv_peer::convert("ISO-2022-JP", "UTF-16LE", text.data(), text.size() * 2).out;
  for (size_t cut = 0; cut <= bytes.size(); ++cut) {
    Object o(BTK_ENC_ISO2022JP, 0);
    EXPECT_EQ(to_utf16(o.p, bytes, {cut}, 32).units, text) << cut;
  }
  Object o(BTK_ENC_ISO2022JP, 0);
  EXPECT_EQ(hex(from_utf16(o.p, text, {3}, 64).bytes), hex(bytes));
}

TEST_F(UConverterObject, TranscodesThroughThePivot) {
  std::vector<peer_text::Char> chars = peer_text::agreed("GBK", "CP936");
  const std::u16string units = peer_text::units_of(chars) + u"xyz";
  const std::string gbk = peer_text::bytes_of(chars) + "xyz";
  const std::string utf8 = iconv_peer::utf16le_to_utf8(units).out;
  Object source(BTK_ENC_GBK, 0);
  Object target(BTK_ENC_UTF8, 0);
  // A zero-terminated source, a four-unit pivot, flush and terminate.
  std::vector<char> out(utf8.size() + 1);
  char* b = out.data();
  const char* in = gbk.c_str();
  char16_t pivot[4];
  char16_t* read = pivot;
  char16_t* write = pivot;
  EXPECT_EQ(btk_uconv_transcode(target.p, &b, out.data() + out.size(), source.p, &in, nullptr, pivot, &read, &write,
                                pivot + 4, true, true, true),
            E_OK);
  EXPECT_EQ(std::string(out.data(), b), utf8);
  EXPECT_EQ(*b, '\0');
  // No room for the terminator.
  Object source2(BTK_ENC_GBK, 0);
  Object target2(BTK_ENC_UTF8, 0);
  std::vector<char> exact(utf8.size());
  b = exact.data();
  in = gbk.c_str();
  EXPECT_EQ(btk_uconv_transcode(target2.p, &b, exact.data() + exact.size(), source2.p, &in, nullptr, nullptr, nullptr,
                                nullptr, nullptr, true, true, true),
            E_BUFFER_OVERFLOW);
  EXPECT_EQ(std::string(exact.data(), b), utf8);
  // A full output asks to be called again; the rest follows.
  Object source3(BTK_ENC_GBK, 0);
  Object target3(37, 0x3F);
  std::string result;
  in = gbk.c_str();
  read = write = pivot;
  bool reset = true;
  int32_t status;
  do {
    char small[3];
    b = small;
    status = btk_uconv_transcode(target3.p, &b, small + 3, source3.p, &in, gbk.c_str() + gbk.size(), pivot, &read,
                                 &write, pivot + 4, reset, true, false);
    reset = false;
    result.append(small, b);
  } while (status == E_BUFFER_OVERFLOW);
  EXPECT_EQ(status, E_OK);
  EXPECT_EQ(result.size(), units.size());
}

// Output room for one byte a call, every call flushing: the pivot fills
// with a character's first half while the source holds its second, and
// the calls that follow must not end the target's text before both arrive.
// They give what one call with room for everything gives.
TEST_F(UConverterObject, APairCutAtThePivotsEndStaysWholeOverFlushedCalls) {
  const std::string text = "ab\xF0\x9F\x98\x80";
  for (int32_t encoding : {BTK_ENC_UTF8, BTK_ENC_ISO2022JP})
    for (int32_t pivot_units : {2, 3, 4}) {
      SCOPED_TRACE(std::to_string(encoding) + ", pivot " + std::to_string(pivot_units));
      std::string expected(64, '\0');
      {
        Object source(BTK_ENC_UTF8, 0);
        Object target(encoding, 0x3F);
        char* b = expected.data();
        const char* in = text.data();
        EXPECT_EQ(btk_uconv_transcode(target.p, &b, b + expected.size(), source.p, &in, text.data() + text.size(),
                                      nullptr, nullptr, nullptr, nullptr, true, true, false),
                  E_OK);
        expected.resize(static_cast<size_t>(b - expected.data()));
      }
      Object source(BTK_ENC_UTF8, 0);
      Object target(encoding, 0x3F);
      char16_t pivot[4];
      char16_t* read = pivot;
      char16_t* write = pivot;
      const char* in = text.data();
      std::string result;
      int32_t status = E_BUFFER_OVERFLOW;
      for (int call = 0; call < 64 && status == E_BUFFER_OVERFLOW; ++call) {
        char one;
        char* b = &one;
        status = btk_uconv_transcode(target.p, &b, &one + 1, source.p, &in, text.data() + text.size(), pivot, &read,
                                     &write, pivot + pivot_units, call == 0, true, false);
        result.append(&one, b);
      }
      EXPECT_EQ(status, E_OK);
      EXPECT_EQ(hex(result), hex(expected));
    }
}

}  // namespace
