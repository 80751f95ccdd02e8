// Where the text goes: the stream engine over a sink, FILE output and the
// layer's standard output, the growable-string sink, the per-thread ring,
// and the 16-bit-format entries.
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "basictk/baselib/srcrtl/btkvsprintf.h"
#include "runtime/memory/xarray/xarray.h"
#include "tests/support/temp_file.h"

namespace {

// A sink that records every write and flush.
struct Recorder {
  std::vector<std::string> writes;
  int flushes = 0;
  static Recorder* Of(btk_scan_source* r) { return static_cast<Recorder*>(r->object); }
  static size_t Write(btk_scan_source* r, const char* bytes, size_t n) {
    Of(r)->writes.emplace_back(bytes, n);
    return 0;  // the engine does not look at it
  }
  static int32_t Flush(btk_scan_source* r) {
    Of(r)->flushes++;
    return 0;
  }
  std::string Text() const {
    std::string t;
    for (const std::string& w : writes) t += w;
    return t;
  }
};
const btk_sink_ops kRecorderOps = {Recorder::Write, Recorder::Flush, nullptr, nullptr};

int32_t RecordStream(Recorder* recorder, const char* format, ...) {
  btk_scan_source record = {recorder, nullptr, nullptr, nullptr};
  va_list va;
  va_start(va, format);
  int32_t n = btk_printf_stream_low(&record, &kRecorderOps, format, va);
  va_end(va);
  return n;
}

TEST(PrintfStream, PiecesGoToWriteAndEveryCallFlushesOnce) {
  Recorder r;
  EXPECT_EQ(RecordStream(&r, "ab%+5dcd%-20s|", 7, "x"), 30);
  EXPECT_EQ(r.Text(), "ab   +7cdx                   |");
  EXPECT_EQ(r.flushes, 1);
  // Padding comes in runs of 16.
  std::vector<std::string> expected = {"ab", "   ", "+", "7", "cd", "x", "                ", "   ", "|"};
  EXPECT_EQ(r.writes, expected);

  Recorder bad;
  EXPECT_EQ(RecordStream(&bad, "x%dy%q", 1), 2);
  EXPECT_EQ(bad.Text(), "x1");
  EXPECT_EQ(bad.flushes, 1);
  Recorder empty;
  EXPECT_EQ(RecordStream(&empty, ""), 0);
  EXPECT_TRUE(empty.writes.empty());
  EXPECT_EQ(empty.flushes, 1);
}

int32_t ToFile(FILE* file, const char* format, ...) {
  va_list va;
  va_start(va, format);
  int32_t n = btk_vfprintf(file, format, va);
  va_end(va);
  return n;
}

TEST(PrintfFile, WritesThroughTheStdioRecordAndFlushes) {
  FILE* file = tmpfile();
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(ToFile(file, "%s=%05.1f;", "v", 2.25), 8);
  // Flushed: the bytes are in the file without a further fflush.
  EXPECT_EQ(FileBytes(file), "v=002.2;");
  EXPECT_EQ(ToFile(file, "%40d", 1), 40);
  EXPECT_EQ(FileBytes(file).size(), 48u);
  fclose(file);
  // No FILE: counted, written nowhere.
  EXPECT_EQ(ToFile(nullptr, "abc"), 3);
}

TEST(PrintfFile, PrintfGoesToTheLayersStandardOutput) {
  FILE* file = tmpfile();
  ASSERT_NE(file, nullptr);
  FILE* saved = btk_port_table.get_stdout();
  ASSERT_EQ(btk_port_table.set_stdout(file), 1);
  EXPECT_EQ(btk_printf("x"), 1);
  EXPECT_EQ(btk_printf("%d-%s", 12, "y"), 4);
  EXPECT_EQ(FileBytes(file), "x12-y");
  btk_port_table.set_stdout(saved);
  fclose(file);
}

int32_t WideToFile(FILE* file, const char16_t* format, ...) {
  va_list va;
  va_start(va, format);
  int32_t n = btk_vfwprintf(file, format, va);
  va_end(va);
  return n;
}

TEST(PrintfFile, SixteenBitFormatsPrintNarrowText) {
  FILE* file = tmpfile();
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(WideToFile(file, u"\u00e9=%d;", 5), 5);
  EXPECT_EQ(FileBytes(file), "\xC3\xA9=5;");
  EXPECT_STREQ(btk_vfwprintf_buffer, "\xC3\xA9=%d;");
  // A format that cannot be converted prints nothing; the text of the
  // previous call is not printed again.
  const char16_t bad[] = {u'x', 0xD800, u'%', u'd', 0};
  EXPECT_EQ(WideToFile(file, bad, 5), -1);
  EXPECT_EQ(FileBytes(file), "\xC3\xA9=5;");
  EXPECT_EQ(btk_wide_format_to_narrow(nullptr), nullptr);
  // A longer format regrows the shared buffer.
  std::u16string longer(3000, u'\u4e2d');
  ASSERT_NE(btk_wide_format_to_narrow(longer.c_str()), nullptr);
  EXPECT_EQ(strlen(btk_vfwprintf_buffer), 9000u);
  fclose(file);
}

// ------------------------------------------------------------ growable string

struct GrowString {
  char* text = nullptr;
  btk_scan_source record = {&text, nullptr, nullptr, nullptr};
  ~GrowString() { xar_free(&text); }
  void Write(const std::string& s) { btk_growstr_ops.write(&record, s.data(), s.size()); }
};

TEST(PrintfGrowString, AppendsAndTerminates) {
  GrowString g;
  g.Write("abc");
  g.Write("");
  g.Write("de");
  EXPECT_EQ(btk_growstr_ops.flush(&g.record), 0);
  EXPECT_EQ(xar_count(&g.text), 6);
  EXPECT_STREQ(g.text, "abcde");
  EXPECT_EQ(btk_growstr_ops.unget('x', &g.record), 0);
  EXPECT_EQ(btk_growstr_ops.refill(&g.record), 0);
}

// Once a piece did not fit, later pieces are dropped too, so that the text
// never skips a part in its middle.
TEST(PrintfGrowString, DropsEverythingAfterAPieceThatDidNotFit) {
  const int32_t limit = xar_max_count(1);
  GrowString g;
  g.Write(std::string((size_t)limit - 10, 'a'));
  g.Write(std::string(11, 'b'));
  g.Write("c");
  btk_growstr_ops.flush(&g.record);
  ASSERT_EQ(xar_count(&g.text), limit - 9);
  EXPECT_EQ(g.text[limit - 11], 'a');
  EXPECT_EQ(g.text[limit - 10], '\0');

  // A text that reaches the limit exactly ends with its last byte replaced.
  GrowString full;
  full.Write(std::string((size_t)limit, 'z'));
  btk_growstr_ops.flush(&full.record);
  ASSERT_EQ(xar_count(&full.text), limit);
  EXPECT_EQ(full.text[limit - 2], 'z');
  EXPECT_EQ(full.text[limit - 1], '\0');
}

// ------------------------------------------------------------ ring

char* Ring(char* destination, int32_t size, const char* format, ...) {
  va_list va;
  va_start(va, format);
  char* text = btk_vsprintf_ring(destination, size, format, va);
  va_end(va);
  return text;
}

TEST(PrintfRing, NineBuffersReusedRoundRobin) {
  std::vector<char*> texts;
  for (int i = 0; i < 10; i++) texts.push_back(Ring(nullptr, 0, "text %d", i));
  // Ten calls: the tenth reuses the first call's buffer.
  EXPECT_EQ(texts[9], texts[0]);
  EXPECT_STREQ(texts[9], "text 9");
  for (int i = 1; i < 9; i++) {
    EXPECT_NE(texts[i], texts[0]);
    EXPECT_EQ(std::string(texts[i]), "text " + std::to_string(i));
  }
}

TEST(PrintfRing, CopiesIntoADestination) {
  char d[16];
  memset(d, '#', sizeof d);
  EXPECT_EQ(Ring(d, 4, "abc%s", "def"), d);
  EXPECT_STREQ(d, "abc");
  memset(d, '#', sizeof d);
  EXPECT_EQ(Ring(d, 0, "abc"), d);
  EXPECT_EQ(d[0], '#');
  EXPECT_EQ(Ring(d, -1, "%d%%", 50), d);
  EXPECT_STREQ(d, "50%");
  // An empty text, and an invalid specification, still give a string.
  EXPECT_STREQ(Ring(nullptr, 0, ""), "");
  EXPECT_STREQ(Ring(nullptr, 0, "ok%y"), "");
}

TEST(PrintfRing, EachThreadHasItsOwnRing) {
  char* mine = Ring(nullptr, 0, "main");
  char* theirs = nullptr;
  std::string their_text;
  std::thread([&] {
    theirs = Ring(nullptr, 0, "other");
    their_text = theirs;
  }).join();
  EXPECT_NE(mine, theirs);
  EXPECT_EQ(their_text, "other");
  EXPECT_STREQ(mine, "main");
}

TEST(PrintfRing, ATextAtTheLimitEndsWithItsLastByteReplaced) {
  const int32_t limit = xar_max_count(1);
  std::string big((size_t)limit, 'r');
  char* text = Ring(nullptr, 0, "%s", big.c_str());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(strlen(text), (size_t)limit - 1);
  // One byte more is dropped whole, and so is what follows it.
  text = Ring(nullptr, 0, "%s%s", big.c_str(), "x");
  EXPECT_EQ(strlen(text), (size_t)limit - 1);
  text = Ring(nullptr, 0, "x%sy", big.c_str());
  EXPECT_STREQ(text, "x");
}

}  // namespace
