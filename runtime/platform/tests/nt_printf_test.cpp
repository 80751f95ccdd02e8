// Console output: the console, the redirect files and the debugger.
#include <stdio.h>
#include <string.h>

#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "runtime/platform/console/nt_console_internal.h"
#include "runtime/platform/console/nt_printf.h"
#include "tests/support/console_capture.h"
#include "tests/support/temp_dir.h"
#include "emu/win32/files/path.h"

namespace {

// Checks where nt_printf and nt_fprintf send a line (the captured console, a redirect file, an
// attached debugger or another stream) and what count they return. The fixture resets the shared
// nt_console state and moves into a temporary directory, so relative names such as std.out land
// there. The tests change that state through the redirect calls, print, and read the files back
// before anything closes them, which works only because each call flushes.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Each test starts with redirection off, the default names and no file
// open, in a fresh current directory; what it opened is closed again.
class NtPrintfTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The copy is taken before any field changes, so TearDown can put the whole state back.
    saved_ = nt_console;
    nt_console.redirect = 0;
    strcpy(nt_console.out.name, "std.out");
    strcpy(nt_console.err.name, "std.err");
    // Null means not opened yet: the first redirected line opens the file under the name held at
    // that moment. Earlier handles are not lost, since saved_ keeps them.
    nt_console.out.file = nullptr;
    nt_console.err.file = nullptr;
    DWORD size = GetCurrentDirectoryA(sizeof previous_dir_, previous_dir_);
    ASSERT_GT(size, 0u);
    ASSERT_TRUE(SetCurrentDirectoryA(("c:" + dir_.path()).c_str()));
  }
  void TearDown() override {
    // Closing must come before the restore, which overwrites the pointers to the files this test
    // opened.
    if (nt_console.out.file != nullptr) fclose(nt_console.out.file);
    if (nt_console.err.file != nullptr) fclose(nt_console.err.file);
    nt_console = saved_;
    SetCurrentDirectoryA(previous_dir_);
  }

  ConsoleCapture console;
  TempDir dir_;

 private:
  nt_console_state saved_;
  char previous_dir_[1024];
};

TEST_F(NtPrintfTest, ConsoleGetsTheLineAndTheCount) {
  EXPECT_EQ(nt_printf("%s:  %d\n", "unit", 42), 10);
  EXPECT_EQ(nt_fprintf(btk_get_stderr(), "to %s", "err"), 6);
  // Standard output named as a stream goes to the console as well.
  EXPECT_EQ(nt_fprintf(btk_get_stdout(), "[%c]", 'x'), 3);
  EXPECT_EQ(console.out, "unit:  42\n[x]");
  EXPECT_EQ(console.err, "to err");
}

TEST_F(NtPrintfTest, LongLinesAreNotCut) {
  std::string line(3000, 'q');
  EXPECT_EQ(nt_printf("%s|", line.c_str()), 3001);
  EXPECT_EQ(console.out, line + "|");
}

TEST_F(NtPrintfTest, OtherStreamsGetTheLineThemselves) {
  FILE* file = btk_fopen((dir_ / "other.txt").c_str(), "w");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(nt_fprintf(file, "%d-%d", 1, 2), 3);
  // Flushed by the call itself.
  EXPECT_EQ(read_file(dir_ / "other.txt"), "1-2");
  fclose(file);
  EXPECT_EQ(nt_fprintf(nullptr, "x"), -1);
  EXPECT_EQ(console.out + console.err, "");
}

TEST_F(NtPrintfTest, RedirectionEmptiesStdOutAndFlushesEveryLine) {
  // The old text makes appending visible: only a file emptied on opening can read back as the
  // first line alone.
  ASSERT_TRUE(dir_.touch("std.out", 0644, "old text\n"));
  nt_redirect_stdout(nullptr);
  EXPECT_EQ(nt_printf("first %d\n", 1), 8);
  EXPECT_EQ(read_file(dir_ / "std.out"), "first 1\n");
  EXPECT_EQ(nt_printf("second\n"), 7);
  EXPECT_EQ(read_file(dir_ / "std.out"), "first 1\nsecond\n");

  // Standard error goes to its own file; standard output named as a stream
  // still goes to the console.
  EXPECT_EQ(nt_fprintf(btk_get_stderr(), "oops\n"), 5);
  EXPECT_EQ(read_file(dir_ / "std.err"), "oops\n");
  EXPECT_EQ(nt_fprintf(btk_get_stdout(), "shown\n"), 6);
  EXPECT_EQ(console.out, "shown\n");
  EXPECT_EQ(console.err, "");
}

// The name counts only when the file is opened. Printing "a" opens first.log, so "b" joins it
// there and second.log is never created.
TEST_F(NtPrintfTest, RenamingAfterTheFirstLineChangesNothing) {
  nt_redirect_stdout("first.log");
  nt_printf("a");
  nt_redirect_stdout("second.log");
  nt_printf("b");
  EXPECT_EQ(read_file(dir_ / "first.log"), "ab");
  EXPECT_FALSE(std::ifstream(dir_ / "second.log").good());
}

// 259 characters and the terminator make 260 bytes. Nothing is printed here, so no file is opened
// under the long name.
TEST_F(NtPrintfTest, RedirectNamesAreCutTo259Characters) {
  std::string name(300, 'n');
  nt_redirect_stdout(name.c_str());
  nt_redirect_stderr(name.c_str());
  EXPECT_EQ(std::string(nt_console.out.name), name.substr(0, 259));
  EXPECT_EQ(std::string(nt_console.err.name), name.substr(0, 259));
  EXPECT_EQ(nt_console.redirect, 1u);
}

// A failed open loses the line and gives -1; the text does not fall back to the console.
TEST_F(NtPrintfTest, AFileThatCannotBeOpenedFailsUntilItCan) {
  nt_redirect_stdout("missing/std.out");
  EXPECT_EQ(nt_printf("lost\n"), -1);
  EXPECT_EQ(console.out, "");
  // The next call tries again.
  ASSERT_TRUE(dir_.mkdir("missing"));
  EXPECT_EQ(nt_printf("kept\n"), 5);
  EXPECT_EQ(read_file(dir_ / "missing/std.out"), "kept\n");
}

TEST_F(NtPrintfTest, SetRedirectTakesAnyNonZeroValue) {
  nt_set_redirect(-7);
  nt_printf("x");
  EXPECT_EQ(read_file(dir_ / "std.out"), "x");
  nt_set_redirect(0);
  nt_printf("y");
  EXPECT_EQ(console.out, "y");
}

// The debugger path returns 0 instead of a count. A line of 5000 characters arrives as 4095, the
// terminator being the 4096th byte.
TEST_F(NtPrintfTest, AnAttachedDebuggerTakesTheLineCutToItsBuffer) {
  console.attach_debugger();
  EXPECT_EQ(nt_printf("to the %s\n", "debugger"), 0);
  EXPECT_EQ(nt_fprintf(btk_get_stderr(), "err %d", 2), 0);
  std::string line(5000, 'd');
  EXPECT_EQ(nt_printf("%s", line.c_str()), 0);
  ASSERT_EQ(console.debugger.size(), 3u);
  EXPECT_EQ(console.debugger[0], "to the debugger\n");
  EXPECT_EQ(console.debugger[1], "err 2");
  EXPECT_EQ(console.debugger[2], line.substr(0, 4095));
  EXPECT_EQ(console.out + console.err, "");

  // Redirection comes before the debugger.
  nt_redirect_stdout(nullptr);
  EXPECT_EQ(nt_printf("filed"), 5);
  EXPECT_EQ(read_file(dir_ / "std.out"), "filed");
  EXPECT_EQ(console.debugger.size(), 3u);
}

}  // namespace
