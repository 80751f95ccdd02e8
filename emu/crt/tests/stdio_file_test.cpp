// The C runtime's FILE functions on real files in a temporary directory
// mapped as drive T:. Peers: glibc's own stdio reading the same bytes.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "emu/crt/crt_stdio.h"
#include "emu/win32/files/path.h"
#include "tests/support/temp_dir.h"

namespace {

class CrtFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(emu_drive_map('T', dir_.path().c_str()), 0); }
  void TearDown() override { emu_drive_map('T', nullptr); }

  // Whole content of a file, read by glibc as the independent peer.
  std::string Bytes(const std::string& rel) {
    FILE* f = fopen((dir_ / rel).c_str(), "rb");
    if (f == nullptr) return "<missing>";
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    fclose(f);
    return out;
  }

  std::string ReadAll(FILE* f) {
    std::string out;
    char buf[1000];
    size_t n;
    while ((n = crt_fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    return out;
  }

  TempDir dir_;
};

TEST_F(CrtFileTest, ModeStrings) {
  ASSERT_TRUE(dir_.touch("m.txt", 0644, "x"));
  struct Case {
    const char* mode;
    bool ok;
  } cases[] = {
      {"r", true},     {"rb", true},   {"rt", true},   {"r+b", true},
      {"rb+", true},   {" w ", true},  {"a+t", true},  {"wbcSTD", true},
      {"rn", true},    {"", false},    {"x", false},   {"rr", false},
      {"r+b+", false}, {"rtb", false}, {"rcn", false}, {"r, ccs=UTF-8", false},
      {"rq", false},
  };
  for (const Case& c : cases) {
    errno = 0;
    FILE* f = crt_fopen("T:\\m.txt", c.mode);
    EXPECT_EQ(f != nullptr, c.ok) << "mode \"" << c.mode << "\"";
    if (f != nullptr) {
      crt_fclose(f);
      ASSERT_TRUE(dir_.touch("m.txt", 0644, "x"));  // "w" and "D" may have changed it
    } else {
      EXPECT_EQ(errno, CRT_EINVAL) << "mode \"" << c.mode << "\"";
    }
  }
  errno = 0;
  EXPECT_EQ(crt_fopen("T:\\m.txt", nullptr), nullptr);
  EXPECT_EQ(errno, CRT_EINVAL);
  EXPECT_EQ(crt_fopen("", "r"), nullptr);
  EXPECT_EQ(_fsopen("T:\\m.txt", "r", 0x99), nullptr);
  EXPECT_EQ(errno, CRT_EINVAL);
}

TEST_F(CrtFileTest, NamesTranslateThroughTheDriveTable) {
  ASSERT_TRUE(dir_.mkdir("Sub"));
  FILE* f = crt_fopen("T:\\Sub\\New.TXT", "w");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(crt_fputs("hello\n", f), 0);
  EXPECT_EQ(crt_fclose(f), 0);
  EXPECT_EQ(Bytes("Sub/New.TXT"), "hello\n");

  // Lookup ignores case; forward slashes separate too.
  f = crt_fopen("t:/SUB/new.txt", "r");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(ReadAll(f), "hello\n");
  crt_fclose(f);

  f = _wfopen(u"T:\\sub\\NEW.txt", u"ab");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(crt_fputc('!', f), '!');
  crt_fclose(f);
  EXPECT_EQ(Bytes("Sub/New.TXT"), "hello\n!");

  errno = 0;
  EXPECT_EQ(crt_fopen("T:\\nothere\\x.txt", "r"), nullptr);
  EXPECT_EQ(errno, CRT_ENOENT);
  EXPECT_EQ(crt_fopen("T:\\Sub\\missing.txt", "r"), nullptr);
  EXPECT_EQ(errno, CRT_ENOENT);
  EXPECT_EQ(crt_fopen("T:\\Sub", "r"), nullptr);  // a directory is not a stream
  EXPECT_EQ(errno, CRT_EACCES);
  EXPECT_EQ(crt_fopen("T:\\a?b", "w"), nullptr);  // a name Windows forbids
  EXPECT_EQ(errno, CRT_EINVAL);
  EXPECT_EQ(_wfopen(u"T:\\bad\xD800", u"w"), nullptr);  // an unpaired surrogate
}

// "x" after "w" makes the file only when it does not exist: an existing
// file, of any letter case, is neither opened nor truncated.
TEST_F(CrtFileTest, ExclusiveCreateRefusesAnExistingFile) {
  ASSERT_TRUE(dir_.touch("old.txt", 0644, "keep"));
  struct Case {
    const char* name;
    const char* mode;
    int error;  // 0: opens
  } cases[] = {
      {"T:\\new.txt", "wx", 0},
      {"T:\\new2.txt", "w+bx", 0},
      {"T:\\old.txt", "wx", CRT_EEXIST},
      {"T:\\OLD.TXT", "wbx", CRT_EEXIST},
      {"T:\\old.txt", "ax", CRT_EINVAL},
      {"T:\\old.txt", "rx", CRT_EINVAL},
      {"T:\\new3.txt", "wxx", CRT_EINVAL},
  };
  for (const Case& c : cases) {
    errno = 0;
    FILE* f = crt_fopen(c.name, c.mode);
    EXPECT_EQ(f != nullptr, c.error == 0) << c.name << " " << c.mode;
    if (f != nullptr) {
      EXPECT_EQ(crt_fwrite("made", 1, 4, f), 4u);
      crt_fclose(f);
    } else {
      EXPECT_EQ(errno, c.error) << c.name << " " << c.mode;
    }
  }
  EXPECT_EQ(Bytes("old.txt"), "keep");
  EXPECT_EQ(Bytes("new.txt"), "made");
  EXPECT_EQ(Bytes("new2.txt"), "made");
  EXPECT_EQ(Bytes("new3.txt"), "<missing>");
}

TEST_F(CrtFileTest, ReadOnlyFileRefusesWritingEvenForRoot) {
  ASSERT_TRUE(dir_.touch("ro.txt", 0444, "keep"));
  for (const char* mode : {"w", "a", "r+", "w+b"}) {
    errno = 0;
    EXPECT_EQ(crt_fopen("T:\\ro.txt", mode), nullptr) << mode;
    EXPECT_EQ(errno, CRT_EACCES) << mode;
  }
  EXPECT_EQ(Bytes("ro.txt"), "keep");  // "w" did not truncate it
  FILE* f = crt_fopen("T:\\ro.txt", "r");
  ASSERT_NE(f, nullptr);
  crt_fclose(f);
}

// CR LF pairs read as LF in text mode only; a CR elsewhere stays. The pair
// across the end of glibc's 4096-byte buffer is the boundary case.
TEST_F(CrtFileTest, TextModeDropsCrBeforeLf) {
  std::string raw = "a\r\nb\rc\r\n\r\r\nend\r";
  std::string filler(4095 - raw.size(), 'x');
  raw += filler + "\r\nz\r";
  ASSERT_EQ(raw[4095], '\r');
  ASSERT_TRUE(dir_.touch("t.txt", 0644, raw));
  std::string cooked = "a\nb\rc\n\r\nend\r" + filler + "\nz\r";

  FILE* f = crt_fopen("T:\\t.txt", "r");  // text is the default
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(ReadAll(f), cooked);
  crt_fclose(f);

  f = crt_fopen("T:\\t.txt", "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(ReadAll(f), raw);
  crt_fclose(f);

  // Character and line reads follow the same rule.
  f = crt_fopen("T:\\t.txt", "rt");
  ASSERT_NE(f, nullptr);
  std::string by_char;
  for (int c; (c = crt_fgetc(f)) != EOF;) by_char += static_cast<char>(c);
  EXPECT_EQ(by_char, cooked);
  crt_rewind(f);
  char line[16];
  ASSERT_EQ(crt_fgets(line, sizeof line, f), line);
  EXPECT_STREQ(line, "a\n");
  // The position stays the file's byte position.
  EXPECT_EQ(crt_ftell(f), 3);
  ASSERT_EQ(crt_fgets(line, sizeof line, f), line);
  EXPECT_STREQ(line, "b\rc\n");
  EXPECT_EQ(crt_fseek(f, 1, SEEK_SET), 0);
  ASSERT_EQ(crt_fgets(line, sizeof line, f), line);
  EXPECT_STREQ(line, "\n");
  crt_fclose(f);

  // Writes are never translated.
  f = crt_fopen("T:\\w.txt", "w");
  ASSERT_NE(f, nullptr);
  crt_fputs("one\ntwo\r\n", f);
  crt_fclose(f);
  EXPECT_EQ(Bytes("w.txt"), "one\ntwo\r\n");
}

TEST_F(CrtFileTest, FgetsBoundaries) {
  ASSERT_TRUE(dir_.touch("g.txt", 0644, "abcdef\nxy"));
  FILE* f = crt_fopen("T:\\g.txt", "r");
  ASSERT_NE(f, nullptr);
  char buf[8];
  memset(buf, '#', sizeof buf);
  EXPECT_EQ(crt_fgets(buf, 1, f), buf);  // room for the terminator only
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(crt_fgets(buf, 0, f), nullptr);
  errno = 0;
  EXPECT_EQ(crt_fgets(buf, -1, f), nullptr);
  EXPECT_EQ(errno, CRT_EINVAL);
  EXPECT_EQ(crt_fgets(buf, 4, f), buf);
  EXPECT_STREQ(buf, "abc");
  EXPECT_EQ(crt_fgets(buf, sizeof buf, f), buf);
  EXPECT_STREQ(buf, "def\n");
  EXPECT_EQ(crt_fgets(buf, sizeof buf, f), buf);
  EXPECT_STREQ(buf, "xy");
  EXPECT_EQ(crt_fgets(buf, sizeof buf, f), nullptr);
  EXPECT_TRUE(feof(f));
  crt_fclose(f);
}

TEST_F(CrtFileTest, PositionsBeyondThirtyTwoBits) {
  FILE* f = crt_fopen("T:\\p.bin", "w+b");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(crt_fseek(f, 7, 3), -1);  // no such origin
  EXPECT_EQ(crt_fseek(f, INT32_MAX, SEEK_SET), 0);
  EXPECT_EQ(crt_ftell(f), INT32_MAX);
  EXPECT_EQ(crt_fseek(f, 10, SEEK_CUR), 0);
  errno = 0;
  EXPECT_EQ(crt_ftell(f), -1);  // does not fit the 32-bit result
  EXPECT_EQ(errno, CRT_EINVAL);
  crt_fpos_t at = 0;
  EXPECT_EQ(crt_fgetpos(f, &at), 0);
  EXPECT_EQ(at, int64_t{INT32_MAX} + 10);
  crt_fpos_t back = 5;
  EXPECT_EQ(crt_fsetpos(f, &back), 0);
  EXPECT_EQ(crt_ftell(f), 5);
  crt_fclose(f);
}

// The stream keeps the descriptor's position to answer ftell without asking
// the system; every way the descriptor moves must keep it true.
TEST_F(CrtFileTest, PositionFollowsReadsAppendsSeeksAndReopens) {
  ASSERT_TRUE(dir_.touch("m.txt", 0644, "0123456789"));
  ASSERT_TRUE(dir_.touch("n.txt", 0644, "abcdefghijklmnopqrstuvwxyz"));
  FILE* f = crt_fopen("T:\\m.txt", "a+b");
  ASSERT_NE(f, nullptr);
  char buf[8];
  EXPECT_EQ(crt_fread(buf, 1, 4, f), 4u);
  EXPECT_EQ(crt_ftell(f), 4);
  // An append writes at the end, wherever the stream stood.
  EXPECT_EQ(crt_fwrite("XY", 1, 2, f), 2u);
  EXPECT_EQ(crt_fflush(f), 0);
  EXPECT_EQ(crt_ftell(f), 12);
  EXPECT_EQ(crt_fseek(f, -3, SEEK_END), 0);
  EXPECT_EQ(crt_ftell(f), 9);
  EXPECT_EQ(crt_fread(buf, 1, 3, f), 3u);
  EXPECT_EQ(std::string(buf, 3), "9XY");
  EXPECT_EQ(crt_ftell(f), 12);
  EXPECT_EQ(crt_fseek(f, 2, SEEK_SET), 0);
  EXPECT_EQ(crt_fgetc(f), '2');
  EXPECT_EQ(crt_ftell(f), 3);
  // A reopened stream starts at its new file's start.
  ASSERT_EQ(crt_freopen("T:\\n.txt", "rb", f), f);
  EXPECT_EQ(crt_ftell(f), 0);
  EXPECT_EQ(crt_fread(buf, 1, 5, f), 5u);
  EXPECT_EQ(crt_ftell(f), 5);
  EXPECT_EQ(crt_fgetc(f), 'f');
  crt_fclose(f);
  EXPECT_EQ(Bytes("m.txt"), "0123456789XY");
}

TEST_F(CrtFileTest, TemporaryFiles) {
  FILE* f = crt_fopen("T:\\gone.txt", "w+D");
  ASSERT_NE(f, nullptr);
  struct stat st;
  EXPECT_NE(stat((dir_ / "gone.txt").c_str(), &st), 0);  // no name left behind
  crt_fputs("still here", f);
  crt_rewind(f);
  char buf[16];
  EXPECT_STREQ(crt_fgets(buf, sizeof buf, f), "still here");
  crt_fclose(f);

  f = crt_tmpfile();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(crt_fwrite("a\r\nb", 1, 4, f), 4u);
  crt_rewind(f);
  EXPECT_EQ(ReadAll(f), "a\r\nb");  // "w+b": binary
  crt_fclose(f);

  f = nullptr;
  ASSERT_EQ(tmpfile_s(&f), 0);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(crt_fwrite("xy", 1, 2, f), 2u);
  crt_rewind(f);
  EXPECT_EQ(ReadAll(f), "xy");
  crt_fclose(f);
  EXPECT_EQ(tmpfile_s(nullptr), CRT_EINVAL);
}

TEST_F(CrtFileTest, FreopenKeepsTheFilePointer) {
  ASSERT_TRUE(dir_.touch("one.txt", 0644, "1\r\n"));
  ASSERT_TRUE(dir_.touch("two.txt", 0644, "2\r\n"));
  FILE* f = crt_fopen("T:\\one.txt", "rb");
  ASSERT_NE(f, nullptr);
  FILE* g = crt_freopen("T:\\two.txt", "rt", f);
  EXPECT_EQ(g, f);
  EXPECT_EQ(ReadAll(g), "2\n");  // now a text stream
  g = _wfreopen(u"T:\\one.txt", u"rb", g);
  ASSERT_EQ(g, f);
  EXPECT_EQ(ReadAll(g), "1\r\n");
  errno = 0;
  EXPECT_EQ(crt_freopen("T:\\missing\\x", "r", g), nullptr);  // the old stream is closed as well
  EXPECT_EQ(errno, CRT_ENOENT);
}

TEST_F(CrtFileTest, FdopenTakesTheModeOfItsString) {
  ASSERT_TRUE(dir_.touch("d.txt", 0644, "x\r\ny"));
  int fd = open((dir_ / "d.txt").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  FILE* f = _wfdopen(fd, u"rt");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(_fileno(f), fd);
  EXPECT_EQ(ReadAll(f), "x\ny");
  crt_fclose(f);
  errno = 0;
  EXPECT_EQ(_fdopen(fd, "r"), nullptr);  // closed with its stream
  EXPECT_EQ(errno, CRT_EBADF);
  EXPECT_EQ(_fileno(nullptr), -1);
}

}  // namespace
