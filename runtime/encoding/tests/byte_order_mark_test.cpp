// Byte-order marks: recognition order, short inputs, and writing into
// exact and short buffers.
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "runtime/encoding/utf/byte_order_mark.h"
#include "runtime/encoding/tables/encoding_table.h"
#include "tests/support/iconv_peer.h"

namespace {

// Each row feeds three checks: the bytes against iconv, the refused short write, and the round
// trip through btk_uconv_detect_bom.
struct Mark {
  int32_t kind;
  const char* iconv_name;
  // Held as a std::string because the UTF-32 marks contain zero bytes. Their rows pass the length
  // 4, as a plain literal would stop at the first zero and turn FF FE 00 00 into the UTF-16LE
  // mark.
  std::string bytes;
};

const Mark kMarks[] = {
    {BTK_ENC_UTF8, "UTF-8", "\xEF\xBB\xBF"},
    {BTK_ENC_UTF16LE, "UTF-16LE", "\xFF\xFE"},
    {BTK_ENC_UTF16BE, "UTF-16BE", "\xFE\xFF"},
    {BTK_ENC_UTF32LE, "UTF-32LE", std::string("\xFF\xFE\x00\x00", 4)},
    {BTK_ENC_UTF32BE, "UTF-32BE", std::string("\x00\x00\xFE\xFF", 4)},
};

TEST(ByteOrderMark, EachMarkIsU_FEFFInItsEncoding) {
  for (const Mark& m : kMarks) {
    const iconv_peer::Result r = iconv_peer::convert("UTF-16LE", m.iconv_name, m.bytes.data(), m.bytes.size());
    EXPECT_EQ(r.error, 0) << m.iconv_name;
    // U+FEFF in little-endian UTF-16 is FF FE, so every row must come out as these same two bytes.
    EXPECT_EQ(r.out, "\xFF\xFE") << m.iconv_name;
  }
}

TEST(ByteOrderMark, Detection) {
  struct Case {
    std::string bytes;
    // Length of the mark in bytes, 0 when the text starts with none; kind is then not compared.
    int32_t length;
    int32_t kind;
  } cases[] = {
      {"\xEF\xBB\xBF"
       "abc",
       3, BTK_ENC_UTF8},
      {std::string("\xFF\xFE\x41\x00", 4), 2, BTK_ENC_UTF16LE},
      {std::string("\xFF\xFE\x00\x00", 4), 4, BTK_ENC_UTF32LE},  // taken as UTF-32LE, not UTF-16LE + U+0000
      {std::string("\xFF\xFE\x00", 3), 2, BTK_ENC_UTF16LE},      // too short for UTF-32LE
      {"\xFF\xFE", 2, BTK_ENC_UTF16LE},
      {"\xFE\xFF", 2, BTK_ENC_UTF16BE},
      {std::string("\x00\x00\xFE\xFF", 4), 4, BTK_ENC_UTF32BE},
      {std::string("\x00\x00\xFE", 3), 0, 0},
      {std::string("\x00\x00\xFF\xFE", 4), 0, 0},
      {"\xEF\xBB", 0, 0},
      {"\xEF", 0, 0},
      {"\xFF", 0, 0},
      {"", 0, 0},
      {"abcd", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    // A value that stands for no expected kind, so a write made without a mark would show.
    int32_t kind = -99;
    EXPECT_EQ(btk_uconv_detect_bom(&kind, c.bytes.data(), static_cast<int32_t>(c.bytes.size())), c.length);
    EXPECT_EQ(kind, c.length == 0 ? -99 : c.kind);  // untouched without a mark
  }
  // The count bounds what is looked at, not the text.
  int32_t kind = -99;
  EXPECT_EQ(btk_uconv_detect_bom(&kind, "\xEF\xBB\xBF", 2), 0);
  EXPECT_EQ(btk_uconv_detect_bom(&kind, "\xFF\xFE", 1), 0);
  EXPECT_EQ(btk_uconv_detect_bom(&kind, nullptr, 4), 0);
  EXPECT_EQ(kind, -99);
}

TEST(ByteOrderMark, WritingFitsTheWholeMarkOrNothing) {
  for (const Mark& m : kMarks) {
    SCOPED_TRACE(m.kind);
    const int32_t length = static_cast<int32_t>(m.bytes.size());
    // The longest mark has four bytes, so at least two filler bytes follow it and buffer[length]
    // stays in range.
    char buffer[6];
    memset(buffer, '#', sizeof buffer);
    // One byte too few: 1, 2 or 3 depending on the mark. The call must return 0 and leave no
    // partial mark.
    EXPECT_EQ(btk_uconv_write_bom(buffer, length - 1, m.kind), 0);
    EXPECT_EQ(std::string(buffer, sizeof buffer), "######");
    EXPECT_EQ(btk_uconv_write_bom(buffer, length, m.kind), length);
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(length)), m.bytes);
    EXPECT_EQ(buffer[length], '#');
    // What is written is recognised as the same kind.
    int32_t kind = 0;
    EXPECT_EQ(btk_uconv_detect_bom(&kind, buffer, length), length);
    EXPECT_EQ(kind, m.kind);
  }
  char buffer[4] = {'#', '#', '#', '#'};
  EXPECT_EQ(btk_uconv_write_bom(buffer, 2, BTK_ENC_UTF8), 0);
  EXPECT_EQ(btk_uconv_write_bom(nullptr, 4, BTK_ENC_UTF8), 0);
  // Four bytes would hold any mark in the table, so here the refusal comes from the kind and not
  // from the room.
  for (int32_t kind : {0, 6, -1, -4}) EXPECT_EQ(btk_uconv_write_bom(buffer, 4, kind), 0) << kind;
  EXPECT_EQ(std::string(buffer, 4), "####");
}

}  // namespace
