// The "Unicode" mode functions of the port table: files with UTF-8 names in
// a temporary directory mapped as drive V:, the environment, programs run
// through the shell, temporary names and strftime, and the character,
// collation and case-folding functions checked against ICU's own API.
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "emu/crt/crt_env.h"
#include "emu/crt/crt_errno.h"
#include "emu/crt/crt_io.h"
#include "emu/crt/crt_wctype.h"
#include "emu/win32/files/path.h"
#include "tests/support/child_run.h"
#include "tests/support/temp_dir.h"
#include "runtime/encoding/language/unicode_state.h"
#include "runtime/text/btk_utf8_rtl.h"

namespace {

// The accented letters take two bytes each, so the name is five bytes long; the current-directory
// test counts on that for its buffer sizes.
const char kEte[] = "\xC3\xA9t\xC3\xA9";  // "été"
// The lead byte 0xC3 needs a continuation byte from 0x80 to 0xBF after it, and "(" is 0x28, so the
// conversion of this text must fail.
const char kBad[] = "bad\xC3(";           // a cut two-byte sequence

// Gives each test an empty directory of its own as both drive V: and the current directory. The
// tests create names through the port's functions and then look for them with Exists, which goes
// round those functions.
class Utf8FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here keeps the test body from running, so no test works on a drive that was
    // not mapped. TearDown still runs.
    ASSERT_EQ(emu_drive_map('V', dir_.path().c_str()), 0);
    ASSERT_EQ(btk_utf8_chdir("V:\\"), 0);
  }
  void TearDown() override {
    // The current directory leaves V: before the mapping goes; otherwise the next test would start
    // on a drive that is no longer there.
    btk_utf8_chdir("C:\\");
    emu_drive_map('V', nullptr);
  }
  // Asks the host system by its own path, so rel takes forward slashes and the raw UTF-8 bytes. A
  // name that the port converted wrongly would not be found.
  bool Exists(const std::string& rel) { return access((dir_ / rel).c_str(), F_OK) == 0; }

  TempDir dir_;
};

// Follows one file through its life: made in a new directory, measured, dated, locked against
// writing, renamed and removed. Each step needs the state the step before it left.
TEST_F(Utf8FilesTest, FileSystemFunctionsTakeUtf8Names) {
  std::string ete = kEte;
  EXPECT_EQ(btk_utf8_mkdir(("V:\\" + ete).c_str()), 0);
  EXPECT_TRUE(Exists(ete));
  std::string file = "V:\\" + ete + "\\\xE4\xB8\xAD.txt";  // a CJK name
  int fd = btk_utf8_open(file.c_str(), _O_CREAT | _O_WRONLY, _S_IREAD | _S_IWRITE);
  ASSERT_GE(fd, 0);
  // The host's own write takes the descriptor, and the five bytes written here are the size both
  // stat variants must report below.
  EXPECT_EQ(write(fd, "12345", 5), 5);
  _close(fd);
  EXPECT_TRUE(Exists(ete + "/\xE4\xB8\xAD.txt"));

  struct _stat64 st;
  ASSERT_EQ(btk_utf8_stat64(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 5);
  struct _stat64i32 small;
  ASSERT_EQ(btk_utf8_stat64i32(file.c_str(), &small), 0);
  EXPECT_EQ(small.st_size, 5);
  // The access time comes first and the modification time second; only the second is read back.
  // Two different values show that the fields are not swapped.
  struct __utimbuf64 times = {1000000000, 1100000000};
  EXPECT_EQ(btk_utf8_utime64(file.c_str(), &times), 0);
  ASSERT_EQ(btk_utf8_stat64(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mtime, 1100000000);
  EXPECT_EQ(btk_utf8_access(file.c_str(), 6), 0);
  // Without the write bit, the check for mode 2 (write) must fail with EACCES. The bit is put back
  // afterwards, before the rename and the removal.
  EXPECT_EQ(btk_utf8_chmod(file.c_str(), _S_IREAD), 0);
  EXPECT_EQ(btk_utf8_access(file.c_str(), 2), -1);
  EXPECT_EQ(errno, CRT_EACCES);
  EXPECT_EQ(btk_utf8_chmod(file.c_str(), _S_IREAD | _S_IWRITE), 0);

  std::string renamed = "V:\\" + ete + "\\\xCE\xA9.txt";  // Omega
  EXPECT_EQ(btk_utf8_rename(file.c_str(), renamed.c_str()), 0);
  EXPECT_TRUE(Exists(ete + "/\xCE\xA9.txt"));
  fd = btk_utf8_creat(("V:\\" + ete + "\\new").c_str(), _S_IWRITE);
  ASSERT_GE(fd, 0);
  _close(fd);
  fd = btk_utf8_sopen(("V:\\" + ete + "\\new").c_str(), _O_RDONLY, _SH_DENYNO, 0);
  ASSERT_GE(fd, 0);
  _close(fd);
  EXPECT_EQ(btk_utf8_unlink(("V:\\" + ete + "\\new").c_str()), 0);
  EXPECT_EQ(btk_utf8_remove(renamed.c_str()), 0);
  // Enters the directory by its UTF-8 name and leaves it again before rmdir, which also needs it
  // empty; that is why both files are removed first.
  EXPECT_EQ(btk_utf8_chdir(("V:\\" + ete).c_str()), 0);
  EXPECT_EQ(btk_utf8_chdir("V:\\"), 0);
  EXPECT_EQ(btk_utf8_rmdir(("V:\\" + ete).c_str()), 0);
  EXPECT_FALSE(Exists(ete));
}

// A name that cannot be converted gives -1 and leaves errno alone, so a caller can't tell this
// failure by errno. The one reset at the start serves the whole row of calls, since none of them
// may set it.
TEST_F(Utf8FilesTest, MalformedNamesFailWithoutACall) {
  // A conversion that stopped at the ill-formed byte would leave "bad", the name of this real
  // file: the access check would then succeed instead of giving -1.
  ASSERT_TRUE(dir_.touch("bad"));
  errno = 0;
  std::string bad = std::string("V:\\") + kBad;
  EXPECT_EQ(btk_utf8_access(bad.c_str(), 0), -1);
  EXPECT_EQ(btk_utf8_mkdir(bad.c_str()), -1);
  EXPECT_EQ(btk_utf8_open(bad.c_str(), _O_CREAT | _O_WRONLY, _S_IWRITE), -1);
  // The source name is good and exists, so only the ill-formed target can make this fail. The last
  // check shows that the source is still in place.
  EXPECT_EQ(btk_utf8_rename("V:\\bad", bad.c_str()), -1);
  struct _stat64 st;
  EXPECT_EQ(btk_utf8_stat64(bad.c_str(), &st), -1);
  struct __finddata64_t found;
  EXPECT_EQ(btk_utf8_findfirst64(bad.c_str(), &found), -1);
  EXPECT_EQ(errno, 0) << "nothing reports a failed conversion";
  EXPECT_TRUE(Exists("bad"));
}

TEST_F(Utf8FilesTest, FindGivesUtf8Names) {
  ASSERT_TRUE(dir_.touch("\xE4\xB8\xAD\xE6\x96\x87.txt", 0644, "abc"));
  ASSERT_TRUE(dir_.touch("plain.txt"));
  struct __finddata64_t found;
  // The pattern holds a three-byte character before the star, so it has to be converted on the way
  // in, and the name found has to be converted back on the way out.
  intptr_t h = btk_utf8_findfirst64("V:\\\xE4\xB8\xAD*", &found);
  ASSERT_NE(h, -1);
  EXPECT_STREQ(found.name, "\xE4\xB8\xAD\xE6\x96\x87.txt");
  EXPECT_EQ(found.size, 3);
  _findclose(h);
  struct _finddata64i32_t small;
  // Both files match *.txt, so the expected name also fixes the order: the ASCII name comes before
  // the CJK one.
  h = btk_utf8_findfirst64i32("V:\\*.txt", &small);
  ASSERT_NE(h, -1);
  EXPECT_STREQ(small.name, "plain.txt");
  _findclose(h);

  // The longest name Linux holds (255 bytes, 85 three-byte characters)
  // arrives whole; the record's cut at 259 bytes is beyond what a file
  // system here can produce.
  std::string long_name;
  for (int i = 0; i < 85; ++i) long_name += "\xE6\x96\x87";
  ASSERT_TRUE(dir_.touch(long_name));
  h = btk_utf8_findfirst64("V:\\\xE6\x96\x87*", &found);
  ASSERT_NE(h, -1);
  EXPECT_EQ(std::string(found.name), long_name);
  _findclose(h);
}

TEST_F(Utf8FilesTest, CurrentDirectoryIntoCallerBuffers) {
  ASSERT_EQ(btk_utf8_mkdir((std::string("V:\\") + kEte).c_str()), 0);
  ASSERT_EQ(btk_utf8_chdir((std::string("V:\\") + kEte).c_str()), 0);
  // Three bytes for the drive and root and five for the name. With the terminator a buffer needs
  // 9, so 9 is the smallest size that works and 8 the largest that fails.
  const std::string expected = std::string("V:\\") + kEte;  // 8 bytes
  char buf[64];
  EXPECT_STREQ(btk_utf8_getcwd(buf, sizeof buf), expected.c_str());
  // With a null buffer the function allocates the block itself, and the caller owns it and must
  // free it.
  char* block = btk_utf8_getcwd(nullptr, 9);
  ASSERT_NE(block, nullptr) << "a null buffer and a size above the length";
  EXPECT_EQ(std::string(block), expected);
  free(block);
  // The fill makes a write beyond the given size visible: after the failing call with size 8, the
  // byte at index 8 must still be 'x'.
  memset(buf, 'x', sizeof buf);
  EXPECT_EQ(btk_utf8_getcwd(buf, 8), nullptr) << "a size equal to the UTF-8 length";
  EXPECT_EQ(errno, CRT_ERANGE);
  EXPECT_EQ(buf[8], 'x') << "nothing is written past the size";
  EXPECT_EQ(btk_utf8_getcwd(buf, 0), nullptr);
  EXPECT_EQ(errno, CRT_EILSEQ) << "size 0";
  // Drives are numbered from A as 1, so 22 is V and 17 is Q.
  EXPECT_STREQ(btk_utf8_getdcwd(22, buf, sizeof buf), expected.c_str());
  EXPECT_EQ(btk_utf8_getdcwd(17, buf, sizeof buf), nullptr) << "Q: is not mapped";
  // The call for V: just filled this buffer, so the empty string shows that the failing call
  // cleared it.
  EXPECT_EQ(buf[0], '\0');
}

// Walks one variable through an ASCII value, two values outside ASCII and removal. ASCII text
// needs no conversion and comes straight from the C runtime; other text lives in a separate entry
// kept for the name.
TEST(Utf8Env, AsciiValuesAreTheCRuntimesAndOthersAreCached) {
  ASSERT_EQ(btk_utf8_putenv("UTF8_ENV_PROBE=plain"), 0);
  char* ascii = btk_utf8_getenv("UTF8_ENV_PROBE");
  ASSERT_NE(ascii, nullptr);
  // Compares the pointers, not the texts: a copy with equal contents would fail here.
  EXPECT_EQ(ascii, crt_getenv("UTF8_ENV_PROBE")) << "the C runtime's own storage";

  ASSERT_EQ(btk_utf8_putenv("UTF8_ENV_PROBE=caf\xC3\xA9"), 0);
  char* first = btk_utf8_getenv("UTF8_ENV_PROBE");
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(first, "caf\xC3\xA9");
  EXPECT_NE(first, crt_getenv("UTF8_ENV_PROBE"));
  // Setting the variable again replaces the entry on the next getenv, so the pointer in first is
  // not read after this point.
  ASSERT_EQ(btk_utf8_putenv("UTF8_ENV_PROBE=\xE4\xB8\xAD"), 0);
  char* second = btk_utf8_getenv("UTF8_ENV_PROBE");
  ASSERT_NE(second, nullptr);
  EXPECT_STREQ(second, "\xE4\xB8\xAD") << "the entry of the name is replaced";

  // An empty value removes the variable, so getenv then gives null and not an empty string.
  EXPECT_EQ(btk_utf8_putenv("UTF8_ENV_PROBE="), 0);
  EXPECT_EQ(btk_utf8_getenv("UTF8_ENV_PROBE"), nullptr);
  EXPECT_EQ(btk_utf8_putenv("no equals sign"), -1);
  EXPECT_EQ(errno, CRT_EINVAL);
  EXPECT_EQ(btk_utf8_getenv(""), nullptr);
  EXPECT_EQ(btk_utf8_getenv(nullptr), nullptr);
}

TEST(Utf8Process, CommandsAndPrograms) {
  TempDir dir;
  ASSERT_EQ(emu_drive_map('V', dir.path().c_str()), 0);
  ASSERT_EQ(btk_utf8_chdir("V:\\"), 0);
  // The redirection creates the file in the current directory, which is why V: is mapped and
  // entered first.
  EXPECT_EQ(btk_utf8_system("printf x > \xC3\xA9.txt"), 0);
  EXPECT_EQ(access((dir / "\xC3\xA9.txt").c_str(), F_OK), 0) << "the UTF-8 name reached the shell";
  // The first command is well-formed by itself. The whole line is converted before anything
  // starts, so the bad bytes after the semicolon also keep touch from running.
  EXPECT_EQ(btk_utf8_system("touch ran.txt; \xC3("), -1);
  EXPECT_EQ(errno, CRT_EILSEQ);
  EXPECT_NE(access((dir / "ran.txt").c_str(), F_OK), 0) << "nothing ran";
  // The result is the program's plain exit code, 3, not a wait status with the code in its upper
  // byte.
  EXPECT_EQ(btk_utf8_system("exit 3"), 3);
  btk_utf8_chdir("C:\\");
  emu_drive_map('V', nullptr);

  // exec replaces the process, so it runs in a child.
  for (bool program_is_argv0 : {true, false}) {
    const ChildResult child = RunForked([&] {
      // With its outer quotes taken off on the way, the script reads: test "$0" = \xC3\xA9 && exit
      // 12. The last argument becomes $0, so status 12 needs both the script and the argument to
      // arrive with the same UTF-8 bytes.
      const char* argv[] = {"sh", "-c", "\"test \\\"$0\\\" = \xC3\xA9 && exit 12\"", "\xC3\xA9", nullptr};
      if (program_is_argv0)
        btk_utf8_execvp(argv[0], argv);
      else
        btk_utf8_execv("c:\\bin\\sh", argv);
      // Reached only when exec returned, that is, failed; 99 differs from the 12 of a successful
      // run.
      return 99;
    });
    ASSERT_TRUE(child.started);
    EXPECT_EQ(child.status, 12) << program_is_argv0;
  }
  const char* bad[] = {"sh", kBad, nullptr};
  // This call runs in the test process itself. It has to fail at the conversion of the argument,
  // since a successful exec would replace the test program.
  EXPECT_EQ(btk_utf8_execvp("sh", bad), -1);
  EXPECT_EQ(errno, CRT_EILSEQ);
}

TEST(Utf8TempNames, TmpnamTempnamStrftime) {
  char buf[CRT_L_TMPNAM];
  ASSERT_EQ(btk_utf8_tmpnam(buf), buf);
  EXPECT_EQ(strncmp(buf, "\\s", 2), 0);
  char* kept = btk_utf8_tmpnam(nullptr);
  ASSERT_NE(kept, nullptr);
  // Copies the text, because the next call with a null buffer frees the block kept points to.
  std::string first = kept;
  char* next = btk_utf8_tmpnam(nullptr);  // frees the first one
  ASSERT_NE(next, nullptr);
  EXPECT_NE(first, next);

  TempDir dir;
  ASSERT_EQ(emu_drive_map('V', dir.path().c_str()), 0);
  ASSERT_TRUE(dir.mkdir("\xC3\xA9"));
  // A directory named by TMP would be preferred to the one passed to tempnam, so the variable is
  // removed first.
  ASSERT_EQ(btk_utf8_putenv("TMP="), 0);
  char* name = btk_utf8_tempnam("V:\\\xC3\xA9", "\xCE\xA9");
  ASSERT_NE(name, nullptr);
  // The eight bytes are three for the drive and root, two for the directory, one backslash and two
  // for the Omega prefix. What follows them is chosen by the function and is not checked.
  EXPECT_EQ(strncmp(name, "V:\\\xC3\xA9\\\xCE\xA9", 8), 0) << name;
  free(name);
  emu_drive_map('V', nullptr);

  struct tm t = {};
  // Years count from 1900, so 124 prints as 2024.
  t.tm_year = 124;
  char text[16];
  EXPECT_EQ(btk_utf8_strftime(text, sizeof text, "\xC3\xA9%Y", &t), 6u);
  EXPECT_STREQ(text,
               "\xC3\xA9"
               "2024");
  // The UTF-8 text is longer than size - 1 bytes: it is cut there and the
  // rest of the buffer is zero.
  memset(text, 'x', sizeof text);
  // The full text has 6 bytes, two for the letter and four for the year. A size of 6 leaves room
  // for 5 and the terminator, so the last digit is dropped and 5 returned, where the standard
  // strftime would return 0.
  EXPECT_EQ(btk_utf8_strftime(text, 6, "\xC3\xA9%Y", &t), 5u);
  EXPECT_EQ(std::string(text, 6), std::string("\xC3\xA9"
                                              "202\0",
                                              6));
  EXPECT_EQ(text[6], 'x');
  EXPECT_EQ(btk_utf8_strftime(text, 0, "%Y", &t), 0u);
  // A format that can't be converted gives 0 and an empty string, so the text left by the earlier
  // calls does not remain.
  EXPECT_EQ(btk_utf8_strftime(text, sizeof text, kBad, &t), 0u);
  EXPECT_EQ(text[0], '\0');
}

// ------------------------------------------------------------- characters

TEST(Utf8Multibyte, MblenAgreesWithIcuOnEverySequence) {
  // Every two-byte sequence and random longer ones; ICU's strict UTF-8
  // decoding is the peer.
  std::mt19937 rng(11);
  // The first 65536 rounds spell i as two bytes, so 0xC3A9 gives C3 A9. Later rounds draw one to
  // four bytes from a fixed seed, which makes a failure repeatable.
  for (int i = 0; i < 200000; ++i) {
    unsigned char bytes[5] = {0};
    int n = i < 65536 ? 2 : 1 + static_cast<int>(rng() % 4);
    if (i < 65536) {
      bytes[0] = static_cast<unsigned char>(i >> 8);
      bytes[1] = static_cast<unsigned char>(i);
    } else {
      // The lead is drawn from 0xC0 to 0xFF and the others from 0x70 to 0xCF. Two thirds of that
      // range are continuation bytes, so well-formed and broken sequences both come up often.
      for (int k = 0; k < n; ++k)
        bytes[k] = static_cast<unsigned char>(k == 0 ? 0xC0 + rng() % 0x40 : 0x70 + rng() % 0x60);
    }
    const char* text = reinterpret_cast<const char*>(bytes);
    int32_t offset = 0;
    UChar32 c;
    U8_NEXT(bytes, offset, n, c);
    // Only the first character counts: for "A" before a broken byte, offset is 1 and so is the
    // result. A leading zero byte gives 0, although ICU would consume one byte for it.
    int expected = bytes[0] == 0 ? 0 : c < 0 ? -1 : offset;
    // Cleared in every round, so that an EILSEQ from an earlier sequence can't satisfy the check
    // below.
    errno = 0;
    ASSERT_EQ(btk_utf8_mblen(text, static_cast<size_t>(n)), expected)
        << std::hex << int(bytes[0]) << " " << int(bytes[1]);
    if (expected < 0) {
      ASSERT_EQ(errno, CRT_EILSEQ);
    }
  }
  EXPECT_EQ(btk_utf8_mblen("\xE0\x80\x80", 3), -1) << "overlong";
  EXPECT_EQ(btk_utf8_mblen("\xED\xA0\x80", 3), -1) << "surrogate";
  EXPECT_EQ(btk_utf8_mblen("\xE2\x82\xAC", 2), -1) << "count too short";
  EXPECT_EQ(btk_utf8_mblen(nullptr, 4), 0);
  EXPECT_EQ(btk_utf8_mblen("a", 0), 0);
}

// The length is the lead byte plus the continuation bytes that really follow, up to what the lead
// announces; validity is not judged. So E4 B8 before "x" gives 2, DF BF BF gives 2 because DF
// announces one follower, and a run of three stray bytes counts as 3.
TEST(Utf8Multibyte, MbclenJudgesByLeadAndContinuationBytes) {
  struct Case {
    const char* text;
    size_t length;
  } cases[] = {
      {"a\x80", 1},
      {"\xC3", 1},
      {"\xC3\xA9", 2},
      {"\xE4\xB8\xAD", 3},
      {"\xE4\xB8x", 2},
      {"\xF0\x9F\x98\x80", 4},
      {"\xF0\x9F\x98!", 3},
      {"\xDF\xBF\xBF", 2},
      {"\x80", 1},
      {"\x80\x80", 2},
      {"\x80\x80\x80", 3},
      {"\x80\xC3", 1},
      {"\xFF\x80\x80\x80", 4},
  };
  for (const Case& c : cases)
    EXPECT_EQ(btk_utf8_mbclen(reinterpret_cast<const unsigned char*>(c.text)), c.length) << c.text;
}

TEST(Utf8Multibyte, CharacterConversions) {
  char16_t unit = 0;
  EXPECT_EQ(btk_utf8_mbtowc(&unit, "A", 0), 1) << "ASCII whatever the count";
  EXPECT_EQ(unit, u'A');
  EXPECT_EQ(btk_utf8_mbtowc(&unit, "\xE4\xB8\xAD", 3), 3);
  EXPECT_EQ(unit, 0x4E2D);
  EXPECT_EQ(btk_utf8_mbtowc(nullptr, "\xF0\x9F\x98\x80", 4), 4) << "two units without a target";
  // This character lies above U+FFFF and needs two UTF-16 units, while the target holds one. The
  // sequence is well-formed, hence E2BIG and not EILSEQ; without a target, as above, its length is
  // returned.
  EXPECT_EQ(btk_utf8_mbtowc(&unit, "\xF0\x9F\x98\x80", 4), -1);
  EXPECT_EQ(errno, CRT_E2BIG);
  EXPECT_EQ(btk_utf8_mbtowc(&unit, "\xE4\xB8", 2), -1);
  EXPECT_EQ(errno, CRT_EILSEQ);
  EXPECT_EQ(btk_utf8_mbtowc(&unit, "", 1), 0);

  char out[4];
  EXPECT_EQ(btk_utf8_wctomb(out, 0x7F), 1);
  EXPECT_EQ(btk_utf8_wctomb(out, 0x07FF), 2);
  EXPECT_EQ(btk_utf8_wctomb(out, 0xFFFD), 3);
  EXPECT_EQ(std::string(out, 3), "\xEF\xBF\xBD");
  // Half of a surrogate pair is not a character and has no UTF-8 form.
  EXPECT_EQ(btk_utf8_wctomb(out, 0xDC00), -1);
  EXPECT_EQ(errno, CRT_EILSEQ);
  EXPECT_EQ(btk_utf8_wctomb(nullptr, u'a'), 0);

  EXPECT_EQ(btk_utf8_btowc('a'), u'a');
  // One byte is a whole character only in the ASCII range, so 0xE9 has no wide form here, although
  // it would have one in Latin-1.
  EXPECT_EQ(btk_utf8_btowc(0xE9), CRT_WEOF);
  EXPECT_EQ(btk_utf8_btowc(-1), CRT_WEOF);
  EXPECT_EQ(btk_utf8_btowc(static_cast<char>(0xE9)), CRT_WEOF) << "a byte passed sign-extended";
  // Fullwidth forms map to the ASCII byte 0xFEE0 below them: 0xFF21 gives 0x41, and 0xFF5F gives
  // 0x7F.
  EXPECT_EQ(btk_utf8_wctob(0xFF21), 0x41) << "FULLWIDTH LATIN CAPITAL LETTER A";
  EXPECT_EQ(btk_utf8_wctob(0xFF5F), 0x7F);
  EXPECT_EQ(btk_utf8_wctob(0x00E9), -1);
  EXPECT_EQ(btk_utf8_wctob(u'z'), 'z');
}

// ICU's comparison under full default case folding, in code-point order
// (which UTF-8 byte order is).
int IcuCaseCompare(const std::string& a, const std::string& b) {
  // The texts compared are at most three pieces of up to four bytes each, so 256 units are ample.
  // Both must be well-formed UTF-8, or the ICU conversion reports an error.
  UChar wa[256], wb[256];
  int32_t la = 0, lb = 0;
  UErrorCode e = U_ZERO_ERROR;
  u_strFromUTF8(wa, 256, &la, a.data(), static_cast<int32_t>(a.size()), &e);
  u_strFromUTF8(wb, 256, &lb, b.data(), static_cast<int32_t>(b.size()), &e);
  // Plain UTF-16 order would put surrogate pairs below U+E000 to U+FFFF, while in UTF-8 their lead
  // bytes from 0xF0 sort above 0xEF. The code-point option makes the two orders agree.
  int r = u_strCaseCompare(wa, la, wb, lb, U_FOLD_CASE_DEFAULT | U_COMPARE_CODE_POINT_ORDER, &e);
  return r < 0 ? -1 : r > 0 ? 1 : 0;
}

// Only the sign of a compare is matched with ICU, not its size.
int CompareSign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

TEST(Utf8Collation, CaseFoldingCompareAgreesWithIcu) {
  // Pieces whose foldings are of every kind: ASCII, Latin-1, one code point
  // to several (sharp s, ligature fi, dotted capital I), final sigma, the
  // Kelvin sign, a supplementary letter (Deseret).
  const char* pieces[] = {"a",
                          "A",
                          "s",
                          "S",
                          "\xC3\x9F",
                          "ss",
                          "\xEF\xAC\x81",
                          "fi",
                          "i",
                          "I",
                          "\xC4\xB0",
                          "i\xCC\x87",
                          "\xCE\xA3",
                          "\xCF\x83",
                          "\xCF\x82",
                          "k",
                          "\xE2\x84\xAA",
                          "\xC3\x89",
                          "\xC3\xA9",
                          "\xF0\x90\x90\x80",
                          "\xF0\x90\x90\xA8",
                          "z"};
  std::mt19937 rng(5);
  for (int i = 0; i < 20000; ++i) {
    std::string a, b;
    int na = static_cast<int>(rng() % 4), nb = static_cast<int>(rng() % 4);
    // The 22 is the number of entries in pieces and has to change with the table.
    for (int k = 0; k < na; ++k) a += pieces[rng() % 22];
    // b is often a case variant of a, so that equal foldings come up.
    if (rng() % 2) {
      // Bytes of multi-byte characters are never in the range 'a' to 'z', so flipping case by
      // subtracting 32 leaves them whole and b stays well-formed.
      for (char ch : a) b += static_cast<char>(ch >= 'a' && ch <= 'z' && rng() % 2 ? ch - 32 : ch);
    } else {
      for (int k = 0; k < nb; ++k) b += pieces[rng() % 22];
    }
    // A length of -1 means the text ends at its terminator.
    ASSERT_EQ(CompareSign(btk_utf8_casecmp(a.c_str(), -1, b.c_str(), -1, 0x18000, nullptr)), IcuCaseCompare(a, b))
        << "'" << a << "' vs '" << b << "'";
  }
}

TEST(Utf8Collation, NamedCases) {
  // The literal is split because "e" is a hex digit: written together, it would be read as part of
  // the \x9F escape.
  EXPECT_EQ(btk_utf8_stricmp("Stra\xC3\x9F"
                             "e",
                             "strasse"),
            0)
      << "sharp s and ss";
  EXPECT_EQ(btk_utf8_stricmp("ss", "SS"), 0);
  EXPECT_EQ(btk_utf8_stricmp("\xC3\x9F", "SS"), 0);
  EXPECT_LT(btk_utf8_stricmp("abc", "abcd"), 0);
  EXPECT_GT(btk_utf8_stricmp("abd", "ABC"), 0);
  // Bytes inside a 0x01 ... 0x02 run compare exactly.
  EXPECT_NE(btk_utf8_stricmp("x\x01"
                             "abc\x02",
                             "x\x01"
                             "ABC\x02"),
            0);
  // The run itself is identical on both sides and only the letters after 0x02 differ in case,
  // which shows that folding resumes once the run is closed.
  EXPECT_EQ(btk_utf8_stricmp("\x01"
                             "abc\x02"
                             "DEF",
                             "\x01"
                             "abc\x02"
                             "def"),
            0);
  // Lengths bound the texts.
  EXPECT_EQ(btk_utf8_strnicmp("ABCx", "abcy", 3), 0);
  // Only "a" and "A" are inside the lengths and fold alike. With length 2 on the right, "Z" is
  // left over, and the shorter text sorts first.
  EXPECT_EQ(btk_utf8_casecmp("ab", 1, "AZ", 1, 0, nullptr), 0);
  EXPECT_LT(btk_utf8_casecmp("ab", 1, "AZ", 2, 0, nullptr), 0);

  // The lead byte 0xC3 is above 'z' (0x7A), so byte order decides, not a language's alphabet. The
  // results are exactly 1, 0 or -1 in these three checks.
  EXPECT_EQ(btk_utf8_strcoll("\xC3\xA9", "z"), 1);
  EXPECT_EQ(btk_utf8_strcoll("abc", "abc"), 0);
  EXPECT_EQ(btk_utf8_strcoll("ab", "abc"), -1);
  EXPECT_LT(btk_utf8_strncoll("abc", "abd", 3), 0);
  EXPECT_EQ(btk_utf8_strncoll("abc", "abd", 2), 0);

  // Wide comparisons: code-point order, no case folding, surrogates above
  // everything else.
  EXPECT_NE(btk_unicode_wcscoll(u"A", u"a"), 0);
  // The pair stands for U+10000. Compared unit by unit, 0xD800 would sort below 0xFFFD, so these
  // two checks tell code-point order from unit order.
  const char16_t high[] = {0xD800, 0xDC00, 0};
  EXPECT_GT(btk_unicode_wcscoll(high, u"\uFFFD"), 0);
  EXPECT_LT(btk_unicode_wcscoll(u"\uFFFD", high), 0);
  EXPECT_LT(btk_unicode_wcscoll(u"ab", u"abc"), 0);
  EXPECT_EQ(btk_unicode_wcsnicmp(u"abX", u"abY", 2), 0);
  EXPECT_EQ(btk_unicode_wcscoll(u"", u""), 0);
}

TEST(Utf8Classes, IcuAboveAsciiAndTheCRuntimeBelow) {
  // Each row ties a port function to its two references: the C runtime decides below 128 and ICU
  // from 128 up. Results are reduced to zero or not zero, since the nonzero values may differ.
  struct Class {
    int32_t (*ours)(crt_wint_t);
    UBool (*icu)(UChar32);
    int (*crt)(crt_wint_t);
    const char* name;
  } classes[] = {
      {btk_unicode_iswalpha, u_isalpha, crt_iswalpha, "alpha"},
      {btk_unicode_iswupper, u_isupper, crt_iswupper, "upper"},
      {btk_unicode_iswlower, u_islower, crt_iswlower, "lower"},
      {btk_unicode_iswdigit, u_isdigit, crt_iswdigit, "digit"},
      {btk_unicode_iswxdigit, u_isxdigit, crt_iswxdigit, "xdigit"},
      {btk_unicode_iswspace, u_isspace, crt_iswspace, "space"},
      {btk_unicode_iswpunct, u_ispunct, crt_iswpunct, "punct"},
      {btk_unicode_iswalnum, u_isalnum, crt_iswalnum, "alnum"},
      {btk_unicode_iswprint, u_isprint, crt_iswprint, "print"},
      {btk_unicode_iswgraph, u_isgraph, crt_iswgraph, "graph"},
      {btk_unicode_iswcntrl, u_iscntrl, crt_iswcntrl, "cntrl"},
  };
  for (const Class& c : classes) {
    for (uint32_t u = 0; u < 128; ++u)
      ASSERT_EQ(c.ours(static_cast<crt_wint_t>(u)) != 0, c.crt(static_cast<crt_wint_t>(u)) != 0) << c.name << " " << u;
    // The steps of 3 here and 5 below sample the 16-bit range to keep the run short.
    for (uint32_t u = 128; u < 0x10000; u += 3)
      ASSERT_EQ(c.ours(static_cast<crt_wint_t>(u)) != 0, c.icu(static_cast<UChar32>(u)) != 0) << c.name << " " << u;
  }
  for (uint32_t u = 0; u < 0x10000; u += 5) {
    ASSERT_EQ(btk_unicode_iswblank(static_cast<crt_wint_t>(u)) != 0, u_isblank(static_cast<UChar32>(u)) != 0) << u;
    crt_wint_t up =
        u < 128 ? static_cast<crt_wint_t>(toupper(static_cast<int>(u))) : static_cast<crt_wint_t>(u_toupper(u));
    ASSERT_EQ(btk_unicode_towupper(static_cast<crt_wint_t>(u)), up) << u;
  }
  EXPECT_EQ(btk_unicode_towlower(0x0130), 0x0069);
  EXPECT_EQ(btk_unicode_towupper(0x00FF), 0x0178);
}

TEST(Utf8Classes, KeysOfTheStartUpSelectTheTests) {
  // The encoding start-up takes its keys from the C runtime's wctype and
  // wctrans; the test writes them the same way and puts back what it found.
  btk_unicode_state_rec saved = btk_unicode_state;
  const char* names[] = {"alnum", "alpha", "blank", "cntrl", "digit", "graph",
                         "lower", "print", "punct", "space", "upper", "xdigit"};
  // The position of a name is its slot in the table, so the order of names matters, and
  // BTK_CHAR_CLASSES must not exceed the twelve names.
  for (int i = 0; i < BTK_CHAR_CLASSES; ++i) btk_unicode_state.char_classes[i] = crt_wctype(names[i]);
  btk_unicode_state.char_maps[0] = crt_wctrans("toupper");
  btk_unicode_state.char_maps[1] = crt_wctrans("tolower");

  EXPECT_NE(btk_unicode_iswctype(u'f', crt_wctype("xdigit")), 0);
  EXPECT_NE(btk_unicode_iswctype(0xFF21, crt_wctype("xdigit")), 0) << "ICU's xdigit takes fullwidth letters";
  EXPECT_EQ(btk_unicode_iswctype(u'g', crt_wctype("xdigit")), 0);
  EXPECT_NE(btk_unicode_iswctype(0x00E9, crt_wctype("lower")), 0);
  EXPECT_EQ(btk_unicode_iswctype(u'a', 0x7777), 0) << "a key that is not in the table";
  EXPECT_EQ(btk_unicode_towctrans(0x00E9, crt_wctrans("toupper")), 0x00C9);
  EXPECT_EQ(btk_unicode_towctrans(u'Q', crt_wctrans("tolower")), u'q');
  // A key that matches neither map returns the character unchanged.
  EXPECT_EQ(btk_unicode_towctrans(u'q', 9), u'q');
  btk_unicode_state = saved;
}

TEST(Utf8Search, StrchrSpansAndCounts) {
  // The offsets used below are a at 0, the accented e at 1, b at 3, the CJK character at 4 and c
  // at 7: five characters in eight bytes.
  const char* text =
      "a\xC3\xA9"
      "b\xE4\xB8\xAD"
      "c";
  EXPECT_EQ(btk_utf8_strchr(text, 0x4E2D), text + 4);
  EXPECT_EQ(btk_utf8_strchr(text, 0), text + strlen(text)) << "the zero code point finds the terminator";
  EXPECT_EQ(btk_utf8_strchr(text, 0x20AC), nullptr);
  errno = 0;
  EXPECT_EQ(btk_utf8_strchr(text, 0xD800), nullptr);
  EXPECT_EQ(errno, CRT_EILSEQ);
  EXPECT_EQ(btk_utf8_strchr(text, 0x110000), nullptr);
  EXPECT_EQ(btk_utf8_strchr("", 0xE9), nullptr);
  // This is a search by bytes, so a needle that ends in the middle of a character still matches.
  // The mbsstr check further down refuses such a needle.
  EXPECT_EQ(btk_utf8_strstr(text, "b\xE4"), text + 3);

  EXPECT_EQ(btk_utf8_mbsspn(text, ""), 0u);
  EXPECT_EQ(btk_utf8_mbsspn("aaab", "a"), 3u);
  // The set is taken as characters but the result counts bytes: a and the accented e match, b ends
  // the span, and 1 + 2 gives 3.
  EXPECT_EQ(btk_utf8_mbsspn(text,
                            "\xC3\xA9"
                            "a"),
            3u);
  EXPECT_EQ(btk_utf8_mbsspn("a\xC3(", "ab"), 3u) << "a decoding error gives the whole length";
  EXPECT_EQ(btk_utf8_mbscspn(text, nullptr), strlen(text));
  EXPECT_EQ(btk_utf8_mbscspn(text, "\xE4\xB8\xAD"), 4u);
  EXPECT_EQ(btk_utf8_mbscspn(text, "zc"), 7u);
  EXPECT_EQ(btk_utf8_mbscspn(text, "zy"), strlen(text));
  EXPECT_EQ(btk_utf8_mbsstr(text, ""), text);
  EXPECT_EQ(btk_utf8_mbsstr(text, "c"), text + 7);
  errno = 0;
  EXPECT_EQ(btk_utf8_mbsstr(text, "\xC3"), nullptr) << "a lone lead byte finds nothing";
  EXPECT_EQ(errno, CRT_EILSEQ);

  // Turns a number of characters into bytes: the first three take 1 + 2 + 1 = 4. A count beyond
  // the end stops at the terminator.
  EXPECT_EQ(btk_utf8_mbsnbcnt(text, 3), 4u);
  EXPECT_EQ(btk_utf8_mbsnbcnt(text, 99), strlen(text));
  // The opposite direction, bytes into whole characters: two bytes reach only halfway into the
  // accented e, so just the "a" counts; the third byte completes the second character.
  EXPECT_EQ(btk_utf8_mbsnccnt(text, 2), 1u);
  EXPECT_EQ(btk_utf8_mbsnccnt(text, 3), 2u);
  EXPECT_EQ(btk_utf8_mbsnccnt(text, 99), 5u);
}

}  // namespace
