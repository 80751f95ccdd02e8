// The stdio records: registration by the fopen family of the "Unicode" fill,
// the record dispatchers, and the records of descriptors beyond the table.
// Files live in a temporary directory mapped as drive T:.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "emu/crt/crt_stdio.h"
#include "emu/win32/files/path.h"
#include "tests/support/temp_dir.h"
#include "runtime/text/btk_stdio.h"
#include "runtime/text/btk_stream.h"
#include "runtime/text/btk_utf8_rtl.h"

namespace {

class StdioRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    btk_port_table.init();  // builds the records, as the load-time set-up does
    ASSERT_NE(btk_stdio_table, nullptr);
    ASSERT_EQ(emu_drive_map('T', dir_.path().c_str()), 0);
  }
  void TearDown() override { emu_drive_map('T', nullptr); }

  // The stream object on the FILE's descriptor, or null.
  static btkFILEImpl* StreamOf(FILE* f) {
    btk_stdio_record* record = btk_stdio_record_of(f);
    return record != nullptr ? record->stream : nullptr;
  }

  std::string Bytes(const std::string& rel) {
    FILE* f = fopen((dir_ / rel).c_str(), "rb");
    if (f == nullptr) return "<missing>";
    std::string out;
    for (int c; (c = fgetc(f)) != EOF;) out += static_cast<char>(c);
    fclose(f);
    return out;
  }

  TempDir dir_;
};

TEST_F(StdioRecordTest, OpeningRegistersAFreshStreamObject) {
  FILE* f = btk_utf8_fopen("T:\\\xC3\xA4.txt", "w");  // a UTF-8 name
  ASSERT_NE(f, nullptr);
  int fd = _fileno(f);
  ASSERT_EQ(btk_stdio_record_of(f), &btk_stdio_table[fd]);
  ASSERT_NE(StreamOf(f), nullptr);
  EXPECT_EQ(StreamOf(f)->file(), f);
  EXPECT_GE(btk_fputs("line one\n", f), 0);
  EXPECT_EQ(btk_fflush(f), 0);
  EXPECT_EQ(Bytes("\xC3\xA4.txt"), "line one\n");
  crt_fclose(f);
  // Closing leaves the record alone; the next FILE on the same descriptor
  // replaces the old object, which is destroyed (the leak checker would
  // report it otherwise) and no longer names the closed FILE.
  EXPECT_NE(btk_stdio_table[fd].stream, nullptr);
  FILE* g = btk_utf8_fopen("T:\\\xC3\xA4.txt", "r");
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(_fileno(g), fd);
  ASSERT_NE(StreamOf(g), nullptr);
  EXPECT_EQ(StreamOf(g)->file(), g);
  char line[32];
  EXPECT_EQ(btk_fgets(line, sizeof line, g), line);
  EXPECT_STREQ(line, "line one\n");
  crt_fclose(g);
}

TEST_F(StdioRecordTest, FreopenLeavesOneStreamObject) {
  ASSERT_TRUE(dir_.touch("a.txt", 0644, "a\r\n"));
  ASSERT_TRUE(dir_.touch("b.txt", 0644, "b\r\n"));
  FILE* f = btk_utf8_fopen("T:\\a.txt", "rb");
  ASSERT_NE(f, nullptr);
  FILE* g = btk_utf8_freopen("T:\\b.txt", "r", f);
  ASSERT_NE(g, nullptr);
  ASSERT_NE(StreamOf(g), nullptr);
  EXPECT_EQ(StreamOf(g)->file(), g);
  char line[8];
  EXPECT_STREQ(btk_fgets(line, sizeof line, g), "b\n");  // text mode now
  g = btk_utf8_wfreopen(u"T:\\a.txt", u"rb", g);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(StreamOf(g)->file(), g);
  EXPECT_STREQ(btk_fgets(line, sizeof line, g), "a\r\n");
  crt_fclose(g);
}

TEST_F(StdioRecordTest, MalformedUtf8NameOpensNothing) {
  errno = 1234;
  EXPECT_EQ(btk_utf8_fopen("T:\\bad\xC3(.txt", "w"), nullptr);
  EXPECT_EQ(btk_utf8_fsopen("T:\\bad\xED\xA0\x80.txt", "w", _SH_DENYNO), nullptr);
  EXPECT_EQ(btk_utf8_popen("echo \xFF", "r"), nullptr);
  EXPECT_EQ(errno, 1234);  // nothing was tried, so nothing was reported
  struct stat st;
  EXPECT_NE(stat((dir_ / "bad\xC3(.txt").c_str(), &st), 0);
}

// Linux hands out descriptors beyond the 2050 records; such a FILE works
// through the C runtime's functions and no record is touched (an index past
// the table would be caught by the address sanitizer).
TEST_F(StdioRecordTest, DescriptorBeyondTheTable) {
  struct rlimit limit;
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
  if (limit.rlim_max < 3000) GTEST_SKIP() << "descriptor limit too low";
  struct rlimit raised = limit;
  raised.rlim_cur = limit.rlim_max < 4096 ? limit.rlim_max : 4096;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &raised), 0);

  ASSERT_TRUE(dir_.touch("big.txt", 0644, "far\r\naway\n"));
  int low = open((dir_ / "big.txt").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(low, 0);
  int high = fcntl(low, F_DUPFD_CLOEXEC, 2900);
  close(low);
  ASSERT_GE(high, 2048);
  FILE* f = btk_utf8_fdopen(high, "r");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(btk_stdio_record_of(f), nullptr);
  char line[16];
  EXPECT_STREQ(btk_fgets(line, sizeof line, f), "far\n");
  EXPECT_EQ(btk_fgetc(f), 'a');
  EXPECT_EQ(btk_fflush(f), 0);
  crt_fclose(f);
  setrlimit(RLIMIT_NOFILE, &limit);
}

// Memory streams have no descriptor (-1): they share the record of -1.
TEST_F(StdioRecordTest, MemoryStreamsUseTheRecordOfMinusOne) {
  char text[] = "mem one\nmem two\n";
  FILE* m = fmemopen(text, strlen(text), "r");
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(btk_register_file(m), m);
  EXPECT_EQ(btk_stdio_record_of(m), &btk_stdio_table[-1]);
  EXPECT_EQ(StreamOf(m)->file(), m);
  char line[16];
  EXPECT_STREQ(btk_fgets(line, sizeof line, m), "mem one\n");
  int32_t byte = 0;
  EXPECT_EQ(StreamOf(m)->GetC(&byte), BTK_STREAM_OK);
  EXPECT_EQ(byte, 'm');

  char other[] = "x";
  FILE* m2 = fmemopen(other, 1, "r");
  ASSERT_EQ(btk_register_file(m2), m2);  // replaces the first object
  EXPECT_EQ(StreamOf(m2)->file(), m2);
  fclose(m);
  fclose(m2);
  EXPECT_EQ(btk_register_file(nullptr), nullptr);
}

TEST_F(StdioRecordTest, CommandStreams) {
  FILE* p = btk_utf8_popen("printf 'a\\r\\nb'", "r");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(StreamOf(p)->file(), p);
  char line[8];
  EXPECT_STREQ(btk_fgets(line, sizeof line, p), "a\n");
  EXPECT_STREQ(btk_fgets(line, sizeof line, p), "b");
  EXPECT_EQ(btk_fgets(line, sizeof line, p), nullptr);
  EXPECT_EQ(_pclose(p), 0);

  p = btk_utf8_wpopen(u"cat >/dev/null", u"w");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(StreamOf(p)->file(), p);
  size_t written = 0;
  EXPECT_EQ(StreamOf(p)->Write("abc", 3, &written), BTK_STREAM_OK);
  EXPECT_EQ(written, 3u);
  EXPECT_EQ(_pclose(p), 0);
}

TEST_F(StdioRecordTest, FlushOfNullFlushesEveryStream) {
  FILE* a = btk_utf8_fopen("T:\\fa.txt", "w");
  FILE* b = btk_utf8_wfopen(u"T:\\fb.txt", u"w");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  crt_fputs("pending a", a);
  crt_fputs("pending b", b);
  EXPECT_EQ(Bytes("fa.txt"), "");  // still in the buffers
  EXPECT_EQ(btk_fflush(nullptr), 0);
  EXPECT_EQ(Bytes("fa.txt"), "pending a");
  EXPECT_EQ(Bytes("fb.txt"), "pending b");
  crt_fclose(a);
  crt_fclose(b);
}

TEST_F(StdioRecordTest, OtherOpeners) {
  FILE* t = btk_utf8_tmpfile();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(StreamOf(t)->file(), t);
  crt_fclose(t);
  FILE* w = btk_utf8_wfsopen(u"T:\\s.txt", u"w", _SH_DENYWR);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(StreamOf(w)->file(), w);
  int fd = dup(_fileno(w));
  crt_fclose(w);
  FILE* d = btk_utf8_wfdopen(fd, u"w");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(StreamOf(d)->file(), d);
  crt_fclose(d);
}

}  // namespace
