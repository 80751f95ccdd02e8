// 16-bit wide stream functions: UTF-16LE units in binary mode, UTF-8 in text
// mode. Expected bytes are the standard encodings of the same characters.
#include <errno.h>
#include <stdio.h>

#include <string>

#include <gtest/gtest.h>

#include "emu/crt/crt_stdio.h"

namespace {

std::string Contents(FILE* f) {
  std::string out;
  crt_rewind(f);
  for (int c; (c = fgetc(f)) != EOF;) out += static_cast<char>(c);
  return out;
}

// A temporary stream of the given mode ("w+b" or "w+t") holding bytes.
FILE* StreamWith(const std::string& bytes, bool text) {
  FILE* f = crt_tmpfile();
  if (f == nullptr) return nullptr;
  fwrite(bytes.data(), 1, bytes.size(), f);
  fflush(f);
  int fd = dup(_fileno(f));
  crt_fclose(f);
  FILE* g = _fdopen(fd, text ? "r+t" : "r+b");
  crt_rewind(g);
  return g;
}

TEST(CrtWideTest, BinaryStreamsCarryUtf16le) {
  FILE* f = crt_tmpfile();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(crt_fputws(u"A\u00e9\n\U0001F600", f), 0);
  EXPECT_EQ(Contents(f), std::string("A\0\xE9\0\n\0\x3D\xD8\x00\xDE", 10));
  crt_rewind(f);
  char16_t line[8];
  ASSERT_EQ(crt_fgetws(line, 8, f), line);
  EXPECT_EQ(std::u16string(line), u"A\u00e9\n");
  EXPECT_EQ(crt_fgetwc(f), 0xD83D);
  EXPECT_EQ(crt_fgetwc(f), 0xDE00);
  EXPECT_EQ(crt_fgetwc(f), CRT_WEOF);
  // Pushed back as two bytes, low byte first to come out again.
  EXPECT_EQ(crt_ungetwc(0x4142, f), 0x4142);
  EXPECT_EQ(crt_fgetc(f), 0x42);
  EXPECT_EQ(crt_fgetc(f), 0x41);
  crt_fclose(f);

  f = StreamWith("x", false);  // a lone last byte is not a unit
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(crt_fgetwc(f), CRT_WEOF);
  crt_fclose(f);
}

TEST(CrtWideTest, TextStreamsCarryUtf8) {
  FILE* f = StreamWith("", true);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(crt_fputws(u"A\u00e9\u20ac\U0001F600\n", f), 0);
  EXPECT_EQ(Contents(f), "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\n");
  crt_rewind(f);
  const char16_t expected[] = {u'A', 0x00E9, 0x20AC, 0xD83D, 0xDE00, u'\n'};
  for (char16_t unit : expected) EXPECT_EQ(crt_fgetwc(f), unit);
  EXPECT_EQ(crt_fgetwc(f), CRT_WEOF);
  crt_fclose(f);

  // CR LF reads as LF here too; a text stream holds one unit of push back.
  f = StreamWith("a\r\nb", true);
  char16_t line[8];
  ASSERT_EQ(crt_fgetws(line, 8, f), line);
  EXPECT_EQ(std::u16string(line), u"a\n");
  EXPECT_EQ(crt_ungetwc(u'Z', f), u'Z');
  EXPECT_EQ(crt_ungetwc(u'Y', f), CRT_WEOF);
  EXPECT_EQ(crt_fgetwc(f), u'Z');
  EXPECT_EQ(crt_fgetwc(f), u'b');
  crt_fclose(f);
}

TEST(CrtWideTest, IllFormedSequencesFailWithEilseq) {
  struct Case {
    const char* bytes;
    char16_t next;  // what reads after the failure
  } cases[] = {
      {"\x80z", u'z'},                // continuation byte as lead
      {"\xC0\x80z", 0xFFFF},          // overlong lead: its continuation fails next
      {"\xE0\x80\x80z", 0xFFFF},      // overlong three-byte form
      {"\xED\xA0\x80z", 0xFFFF},      // encoded surrogate
      {"\xF4\x90\x80\x80z", 0xFFFF},  // above U+10FFFF
      {"\xE2\x82z", u'z'},            // cut short: the non-continuation byte stays
  };
  for (const Case& c : cases) {
    FILE* f = StreamWith(c.bytes, true);
    ASSERT_NE(f, nullptr);
    errno = 0;
    EXPECT_EQ(crt_fgetwc(f), CRT_WEOF) << c.bytes;
    EXPECT_EQ(errno, CRT_EILSEQ) << c.bytes;
    if (c.next != 0xFFFF) {
      EXPECT_EQ(crt_fgetwc(f), c.next) << c.bytes;
    }
    crt_fclose(f);
  }

  FILE* f = StreamWith("", true);
  errno = 0;
  EXPECT_EQ(crt_fputwc(0xDC00, f), CRT_WEOF);  // a low surrogate alone
  EXPECT_EQ(errno, CRT_EILSEQ);
  EXPECT_EQ(crt_fputwc(0xD800, f), 0xD800);  // waits for its partner
  EXPECT_EQ(crt_fputwc(u'x', f), CRT_WEOF);
  EXPECT_EQ(crt_fputwc(u'y', f), u'y');
  EXPECT_EQ(Contents(f), "y");
  crt_fclose(f);
}

}  // namespace
