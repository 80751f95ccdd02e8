/*
 * Checks how Windows names become Linux paths, and how the emulated current directory steers that
 * translation. The fixture builds a small tree and maps it as T:, then tests hand names to the
 * emulation and compare the Linux path, the full Windows form or the error code. Drive mappings,
 * the network root and the current directory are set through free functions and belong to the
 * whole process, so TearDown must put them back or one test would change the next. Names on disk
 * deliberately mix cases, since a lookup in another case must come back with the disk's spelling.
 */
#include <stdlib.h>
#include <string.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "emu/win32/win32.h"

namespace {

// T: is a temporary directory, the network root is T's "net" folder, and the
// emulated state goes back to its start values afterwards.
class Path : public ::testing::Test {
 protected:
  // Folders are listed parents first, and T: and the network root are mapped only once the tree
  // exists. A failed ASSERT here keeps the test body from running on half a tree.
  void SetUp() override {
    ASSERT_FALSE(tmp.path().empty());
    for (const char* d : {"Dir", "sub", "net", "net/Server", "net/Server/Share"}) ASSERT_TRUE(tmp.mkdir(d)) << d;
    ASSERT_TRUE(tmp.touch("Dir/File.TXT"));
    ASSERT_TRUE(tmp.touch("net/Server/Share/doc.txt"));
    ASSERT_EQ(emu_drive_map('T', tmp.path().c_str()), 0);
    ASSERT_EQ(emu_set_network_root((tmp / "net").c_str()), 0);
  }
  // C: is mapped before the current directory returns to it, because a test may have taken the
  // drive away. The new mapping also puts C: back at its root after a test left it at C:\tmp.
  void TearDown() override {
    emu_drive_map('T', nullptr);
    emu_drive_map('C', "/");
    emu_set_network_root(nullptr);
    SetCurrentDirectoryA("C:\\");
  }

  // "$T" in an expectation stands for the temporary directory.
  std::string Expand(const std::string& s) const {
    std::string out = s;
    // Only the first "$T" is replaced, which is enough because an expectation holds at most one.
    // With the directory at /tmp/q, "$T/sub/x" becomes /tmp/q/sub/x, while "/etc" passes through
    // unchanged.
    size_t at = out.find("$T");
    if (at != std::string::npos) out.replace(at, 2, tmp.path());
    return out;
  }

  // Linux path, or "error N".
  static std::string Linux(const char* name) {
    char out[4096];
    int rc = emu_path_to_linux(name, out, sizeof out);
    // Success and failure share one string, so a table row can expect either.
    // ERROR_PATH_NOT_FOUND, which is 3, reads "error 3" and cannot be mistaken for an absolute
    // path.
    return rc == 0 ? std::string(out) : "error " + std::to_string(rc);
  }
  static std::string Cwd() {
    char buf[4096];
    DWORD n = GetCurrentDirectoryA(sizeof buf, buf);
    // On success n is the length without the terminator. Zero means failure, and a value of at
    // least the buffer size is the size that would have been needed, so neither may be used as a
    // length.
    return n > 0 && n < sizeof buf ? std::string(buf, n) : "error";
  }
  static std::string Err(DWORD code) { return "error " + std::to_string(code); }

  // As a member it outlives TearDown, so T: is unmapped before this object is destroyed.
  TempDir tmp;
};

struct Case {
  const char* name;
  // A std::string rather than a pointer, so that rows can hold literals as well as the temporaries
  // Err() returns.
  std::string expected;  // Linux path ("$T" = the temporary directory) or "error N"
};

TEST_F(Path, TranslatesAbsoluteNames) {
  // In "C:\tmp\..\..\..\etc" the first ".." removes tmp and the other two find nothing left,
  // giving /etc. Below a missing folder there is nothing to match, so "nodir\FILE.TXT" keeps its
  // spelling. The last component loses all its trailing dots and spaces, but a middle one loses
  // just a single dot: "a." becomes a while "x..." stays.
  const Case cases[] = {
      {"C:\\", "/"},
      {"c:/tmp", "/tmp"},
      {"C:", "/"},  // drive-relative: C's current directory
      {"C:\\tmp\\..\\..\\..\\etc", "/etc"},
      {"T:\\", "$T"},
      {"t:/sub/./x", "$T/sub/x"},
      {"T:\\sub\\\\//x\\", "$T/sub/x"},
      {"T:\\sub\\..\\..\\..\\x", "$T/x"},  // ".." stops at the drive root
      {"T:\\..", "$T"},
      {"T:\\dir\\file.txt", "$T/Dir/File.TXT"},  // case-free lookup, component by component
      {"T:\\DIR\\new.txt", "$T/Dir/new.txt"},    // a missing leaf keeps its spelling
      {"T:\\nodir\\FILE.TXT", "$T/nodir/FILE.TXT"},
      {"T:\\name.", "$T/name"},
      {"T:\\name. . ", "$T/name"},
      {"T:\\a.\\b", "$T/a/b"},
      {"T:\\x...\\y", "$T/x.../y"},
      {"T:\\sp ace\\", "$T/sp ace"},
      {"\\\\Server\\Share\\doc.txt", "$T/net/Server/Share/doc.txt"},
      {"//server/SHARE/DOC.TXT", "$T/net/Server/Share/doc.txt"},
      {"\\\\server\\share\\..\\..\\x", "$T/net/Server/Share/x"},  // ".." stops at the share
      {"\\\\other\\s", "$T/net/other/s"},
  };
  for (const auto& c : cases) EXPECT_EQ(Linux(c.name), Expand(c.expected)) << c.name;
}

TEST_F(Path, RefusesBadNames) {
  // The literal with \x01 is split because a hex escape takes every hex digit that follows, and
  // the b would become part of it.
  const Case cases[] = {
      {"", Err(ERROR_PATH_NOT_FOUND)},
      {"Q:\\x", Err(ERROR_PATH_NOT_FOUND)},  // unmapped drive
      {"T:\\a<b", Err(ERROR_INVALID_NAME)},
      {"T:\\a>b", Err(ERROR_INVALID_NAME)},
      {"T:\\a:b", Err(ERROR_INVALID_NAME)},  // ':' only in the drive prefix
      {"T:\\a\"b", Err(ERROR_INVALID_NAME)},
      {"T:\\a|b", Err(ERROR_INVALID_NAME)},
      {"T:\\a?b", Err(ERROR_INVALID_NAME)},
      {"T:\\*.txt", Err(ERROR_INVALID_NAME)},
      {"T:\\a\x01"
       "b",
       Err(ERROR_INVALID_NAME)},
      {"T:\\a\x1f", Err(ERROR_INVALID_NAME)},
      {"T:\\a\tb", Err(ERROR_INVALID_NAME)},
      {"T:\\a*b\\..", Err(ERROR_INVALID_NAME)},  // checked even where ".." removes it
      {"1:\\x", Err(ERROR_INVALID_NAME)},
      {"rel\\a:b", Err(ERROR_INVALID_NAME)},
      {"\\\\server", Err(ERROR_INVALID_NAME)},
      {"\\\\server\\", Err(ERROR_INVALID_NAME)},
      {"\\\\?\\C:\\x", Err(ERROR_INVALID_NAME)},
      {"\\\\..\\share", Err(ERROR_INVALID_NAME)},
  };
  for (const auto& c : cases) EXPECT_EQ(Linux(c.name), c.expected) << c.name;
  char out[16];
  // A null name is a bad argument, unlike the empty name above, which is a path not found.
  EXPECT_EQ(emu_path_to_linux(nullptr, out, sizeof out), static_cast<int>(ERROR_INVALID_PARAMETER));
}

TEST_F(Path, UncNamesNeedANetworkRoot) {
  // The share's folder still exists on disk, so the error comes from the missing root alone.
  ASSERT_EQ(emu_set_network_root(nullptr), 0);
  EXPECT_EQ(Linux("\\\\Server\\Share\\doc.txt"), Err(ERROR_BAD_NETPATH));
}

TEST_F(Path, RelativeNamesFollowTheEmulatedCurrentDirectory) {
  EXPECT_EQ(Cwd(), "C:\\");
  EXPECT_EQ(Linux("etc"), "/etc");
  ASSERT_TRUE(SetCurrentDirectoryA("t:\\SUB"));
  EXPECT_EQ(Cwd(), "T:\\SUB");  // kept as written, drive letter upper-case
  // From T:\SUB, "..\..\..\y" drops SUB and then stays at the root, giving $T/y. "C:x" ignores T:
  // and uses C:'s own directory, still the root.
  const Case cases[] = {
      {"x", "$T/sub/x"},         {".\\x\\..\\y", "$T/sub/y"},
      {"..\\..\\..\\y", "$T/y"}, {"\\z", "$T/z"},
      {"/tmp/x", "$T/tmp/x"},  // a Linux absolute path is a rooted name on the current drive
      {"T:x", "$T/sub/x"},       {"C:x", "/x"},
  };
  for (const auto& c : cases) EXPECT_EQ(Linux(c.name), Expand(c.expected)) << c.name;
  char cwd[4096];
  ASSERT_TRUE(getcwd(cwd, sizeof cwd));
  EXPECT_NE(std::string(cwd), tmp / "sub");  // the process directory is left alone
}

TEST_F(Path, EachDriveKeepsItsOwnCurrentDirectory) {
  // Moving to T: next changes the current drive but must leave C:'s directory remembered, which
  // "C:foo" then shows.
  ASSERT_TRUE(SetCurrentDirectoryA("C:\\tmp"));
  ASSERT_TRUE(SetCurrentDirectoryA("T:\\Dir"));
  EXPECT_EQ(Linux("C:foo"), "/tmp/foo");
  EXPECT_EQ(Linux("foo"), tmp / "Dir/foo");
  ASSERT_TRUE(SetCurrentDirectoryA("C:"));  // back to drive C, where it was
  EXPECT_EQ(Cwd(), "C:\\tmp");
  EXPECT_EQ(Linux("T:x"), tmp / "Dir/x");
  // Mapping a drive again starts it at its root.
  ASSERT_EQ(emu_drive_map('T', tmp.path().c_str()), 0);
  // The mapped folder is the same as before, yet the remembered T:\Dir is forgotten.
  EXPECT_EQ(Linux("T:x"), tmp / "x");
}

TEST_F(Path, RemappingTheCurrentDriveResetsItToItsRoot) {
  ASSERT_TRUE(SetCurrentDirectoryA("T:\\sub"));
  // The lower-case letter names the same drive. The old directory \sub does not exist under the
  // new root, so keeping it would leave the current directory pointing nowhere.
  ASSERT_EQ(emu_drive_map('t', (tmp / "Dir").c_str()), 0);
  EXPECT_EQ(Cwd(), "T:\\");
  EXPECT_EQ(Linux("file.txt"), tmp / "Dir/File.TXT");
}

TEST_F(Path, CurrentDirectoryOnAShare) {
  ASSERT_TRUE(SetCurrentDirectoryA("\\\\server\\share"));
  // The root of a share ends in a backslash and keeps the case it was set with, while the Linux
  // paths below show the disk's spelling.
  EXPECT_EQ(Cwd(), "\\\\server\\share\\");
  EXPECT_EQ(Linux("..\\doc.txt"), tmp / "net/Server/Share/doc.txt");
  EXPECT_EQ(Linux("\\x"), tmp / "net/Server/Share/x");
  EXPECT_EQ(Linux("T:x"), tmp / "x");
}

TEST_F(Path, SetCurrentDirectoryRefusesWhatIsNotADirectory) {
  ASSERT_TRUE(SetCurrentDirectoryA("T:\\sub"));
  // A missing last component gives ERROR_FILE_NOT_FOUND, a missing parent ERROR_PATH_NOT_FOUND.
  const struct {
    const char* name;
    DWORD error;
  } cases[] = {
      {"T:\\missing", ERROR_FILE_NOT_FOUND},  {"T:\\missing\\deeper", ERROR_PATH_NOT_FOUND},
      {"T:\\Dir\\File.TXT", ERROR_DIRECTORY}, {"Q:\\", ERROR_PATH_NOT_FOUND},
      {"T:\\a|b", ERROR_INVALID_NAME},
  };
  for (const auto& c : cases) {
    // Cleared so that a code left by the previous row cannot pass for this one's.
    SetLastError(0);
    EXPECT_FALSE(SetCurrentDirectoryA(c.name)) << c.name;
    EXPECT_EQ(GetLastError(), c.error) << c.name;
  }
  // None of the refused calls may have moved the current directory.
  EXPECT_EQ(Cwd(), "T:\\sub");
}

TEST_F(Path, GetCurrentDirectoryFollowsTheWindowsSizeConventions) {
  ASSERT_TRUE(SetCurrentDirectoryA("T:\\sub"));  // "T:\sub": 6 characters
  char buf[16];
  // Too small a buffer gets the size needed with the terminator, 6 + 1 = 7, and stays untouched.
  // When it fits, the result is the length without the terminator, 6.
  for (DWORD size : {0u, 1u, 6u}) {
    memset(buf, '#', sizeof buf);
    EXPECT_EQ(GetCurrentDirectoryA(size, size ? buf : nullptr), 7u) << size;
    EXPECT_EQ(buf[0], '#') << size;
  }
  memset(buf, '#', sizeof buf);
  EXPECT_EQ(GetCurrentDirectoryA(7, buf), 6u);
  EXPECT_STREQ(buf, "T:\\sub");
  // The terminator is at index 6, so index 7 is the first character outside the size given.
  EXPECT_EQ(buf[7], '#');

  char16_t wbuf[16];
  // The wide form counts characters, not bytes, so the same 6 and 7 apply.
  EXPECT_EQ(GetCurrentDirectoryW(6, wbuf), 7u);
  EXPECT_EQ(GetCurrentDirectoryW(7, wbuf), 6u);
  EXPECT_EQ(std::u16string(wbuf), u"T:\\sub");
  ASSERT_TRUE(SetCurrentDirectoryW(u"T:\\DIR"));
  EXPECT_EQ(Cwd(), "T:\\DIR");
}

TEST_F(Path, OutputThatDoesNotFitIsRefusedWithoutOverflow) {
  const std::string expected = tmp / "Dir/File.TXT";
  // The spare '#' characters show any write past the size passed in. A size of expected.size()
  // lacks just the terminator's place and must fail; one more must succeed.
  std::vector<char> buf(expected.size() + 8, '#');
  EXPECT_EQ(emu_path_to_linux("T:\\dir\\file.txt", buf.data(), expected.size()),
            static_cast<int>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(buf[expected.size()], '#');
  EXPECT_EQ(emu_path_to_linux("T:\\dir\\file.txt", nullptr, 0), static_cast<int>(ERROR_INSUFFICIENT_BUFFER));
  ASSERT_EQ(emu_path_to_linux("T:\\dir\\file.txt", buf.data(), expected.size() + 1), 0);
  EXPECT_EQ(std::string(buf.data()), expected);
  EXPECT_EQ(buf[expected.size() + 1], '#');
}

TEST_F(Path, ExactMatchWinsOverCaseVariants) {
  for (const char* f : {"abc", "ABC", "Abc"}) ASSERT_TRUE(tmp.touch(f));
  EXPECT_EQ(Linux("T:\\abc"), tmp / "abc");
  EXPECT_EQ(Linux("T:\\Abc"), tmp / "Abc");
  // No file is spelled aBC, so ABC, Abc and abc all qualify; upper-case letters have the smaller
  // bytes, which puts ABC first.
  EXPECT_EQ(Linux("T:\\aBC"), tmp / "ABC");  // several candidates: the smallest by byte order
}

TEST_F(Path, WideNamesAndNonAsciiCaseFolding) {
  ASSERT_TRUE(tmp.mkdir("\xc3\xa4rger"));                                   // "ärger"
  ASSERT_TRUE(tmp.touch("\xc3\xa4rger/\xd0\xa4\xd0\x90\xd0\x99\xd0\x9b"));  // "ФАЙЛ"
  char out[4096];
  // The folder is lower-case on disk and asked for in upper case, the file the other way round, so
  // folding is tried in both directions.
  ASSERT_EQ(emu_path_to_linux_w(u"T:\\\u00c4RGER\\\u0444\u0430\u0439\u043b", out, sizeof out), 0);
  EXPECT_EQ(std::string(out), tmp / "\xc3\xa4rger/\xd0\xa4\xd0\x90\xd0\x99\xd0\x9b");
  // A lone high surrogate is ill-formed UTF-16, so the name is refused.
  EXPECT_EQ(emu_path_to_linux_w(u"T:\\\xd800", out, sizeof out), static_cast<int>(ERROR_INVALID_NAME));
  DWORD err = 0;
  char* dup = emu_path_to_linux_wdup(u"T:\\sub", &err);
  ASSERT_NE(dup, nullptr);
  EXPECT_EQ(std::string(dup), tmp / "sub");
  // The caller owns the returned string and releases it with free.
  free(dup);
}

TEST_F(Path, NameComparisonFoldsLettersOfSeveralScripts) {
  // The d of Łódź is written \x64 because a plain d would be read as part of the escape before it.
  // The ß row gives 1 because ß, not folded to ss, compares greater than the S at its place.
  const struct {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"abc", "ABC", 0},
      {"\xc3\x84rger", "\xc3\xa4RGER", 0},                                          // Ärger / äRGER
      {"\xc5\x81\xc3\xb3\x64\xc5\xba", "\xc5\x82\xc3\x93\x44\xc5\xb9", 0},          // Łódź / łÓDŹ
      {"\xd0\xa4\xd0\x90\xd0\x99\xd0\x9b", "\xd1\x84\xd0\xb0\xd0\xb9\xd0\xbb", 0},  // ФАЙЛ / файл
      {"\xcf\x83\xce\xbf\xcf\x86\xce\xaf\xce\xb1", "\xce\xa3\xce\x9f\xce\xa6\xce\x8a\xce\x91", 0},  // σοφία / ΣΟΦΊΑ
      {"\xc3\xbf", "\xc5\xb8", 0},                                                                  // ÿ / Ÿ
      {"stra\xc3\x9f"
       "e",
       "STRASSE", 1},  // no expansion of ß
      {"a", "b", -1},
      {"ab", "A", 1},
      {"", "", 0},
      {"\xff", "a", 1},  // an ill-formed byte compares as itself
  };
  for (const auto& c : cases) {
    int r = emu_name_compare_nocase(c.a, c.b);
    // Only the sign is compared: a result of 32 gives 1 - 0 = 1, and -5 gives 0 - 1 = -1.
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " / " << c.b;
  }
}

TEST_F(Path, MappingArgumentsAreChecked) {
  EXPECT_EQ(emu_drive_map('1', "/tmp"), static_cast<int>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(emu_drive_map('D', "relative"), static_cast<int>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(emu_set_network_root("relative"), static_cast<int>(ERROR_INVALID_PARAMETER));
  // Trailing slashes of the directory do not matter.
  ASSERT_EQ(emu_drive_map('D', (tmp.path() + "//").c_str()), 0);
  EXPECT_EQ(Linux("D:\\sub"), tmp / "sub");
  // A null directory unmaps the drive. TearDown does not touch D:, so the test has to remove it
  // itself.
  ASSERT_EQ(emu_drive_map('D', nullptr), 0);
  EXPECT_EQ(Linux("D:\\sub"), Err(ERROR_PATH_NOT_FOUND));
  // C: can be taken away like any other drive.
  ASSERT_EQ(emu_drive_map('C', nullptr), 0);
  EXPECT_EQ(Linux("C:\\tmp"), Err(ERROR_PATH_NOT_FOUND));
}

TEST_F(Path, FullNamesAreFoldedWindowsForms) {
  ASSERT_TRUE(SetCurrentDirectoryA("T:\\sub"));
  // Neither x nor srv exists on disk, so a full name needs no existing file. Slashes turn into
  // backslashes and a trailing one is dropped, except at a drive or share root.
  const struct {
    const char* name;
    const char* full;
  } cases[] = {
      {"x/y\\..\\z", "T:\\sub\\x\\z"},  {"c:/a/b/", "C:\\a\\b"},       {"\\", "T:\\"}, {"..", "T:\\"},
      {"//srv/sh/a", "\\\\srv\\sh\\a"}, {"//srv/sh", "\\\\srv\\sh\\"},
  };
  for (const auto& c : cases) {
    DWORD err = 0;
    char* full = emu_path_full_dup(c.name, &err);
    ASSERT_NE(full, nullptr) << c.name << " error " << err;
    EXPECT_STREQ(full, c.full) << c.name;
    free(full);
  }
}

TEST_F(Path, ConcurrentChangesOfTheCurrentDirectoryAreSafe) {
  std::atomic<bool> stop{false};
  std::atomic<int> bad{0};
  const std::string a = tmp / "sub/x", b = tmp / "Dir/x";
  ASSERT_TRUE(SetCurrentDirectoryA("T:\\sub"));
  std::vector<std::thread> readers;
  for (int t = 0; t < 3; ++t) {
    readers.emplace_back([&] {
      while (!stop) {
        std::string got = Linux("x");
        // A reader may see either directory but never a mixture, so each result must be one of the
        // two whole paths.
        if (got != a && got != b) ++bad;
      }
    });
  }
  for (int i = 0; i < 2000; ++i) {
    if (!SetCurrentDirectoryA(i % 2 ? "T:\\sub" : "T:\\Dir")) ++bad;
  }
  stop = true;
  // The threads use this function's locals by reference and must end before those go; after the
  // joins the count is final.
  for (auto& th : readers) th.join();
  EXPECT_EQ(bad.load(), 0);
}

}  // namespace
