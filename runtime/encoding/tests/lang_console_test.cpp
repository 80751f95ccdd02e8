// A console line read without echo: on a pseudo-terminal standing in for
// the console, in a child process (standard input is replaced there). The
// C runtime reads its standard input as 16-bit units (UTF-16LE bytes), so
// that is what is typed; the terminal hands over a line at its line-feed
// byte, and the end-of-file character hands over the unit's second byte.
#include <fcntl.h>
#include <pty.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "runtime/encoding/language/unicode_state.h"
#include "runtime/encoding/session/lang_console_noecho.h"

namespace {

void ExpectInTimedChild(void (*checks)()) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        alarm(20);  // a read that never returns fails the test, not the run
        checks();
        exit(::testing::Test::HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

bool Echoing() {
  termios t{};
  return tcgetattr(0, &t) == 0 && (t.c_lflag & ECHO) != 0;
}

// What the terminal has written back so far.
std::string Echoed(int master) {
  std::string out;
  char buf[256];
  ssize_t n;
  while ((n = read(master, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  return out;
}

// Types the text as UTF-16LE bytes; true when all was taken.
bool Type(int master, const std::u16string& text) {
  std::string bytes;
  for (char16_t u : text) {
    bytes.push_back(static_cast<char>(u & 0xFF));
    bytes.push_back(static_cast<char>(u >> 8));
  }
  bytes.push_back(4);
  return write(master, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

// Makes a pseudo-terminal standard input; its master end, non-blocking.
int TerminalStdin() {
  int master = -1, slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return -1;
  dup2(slave, 0);
  close(slave);
  fcntl(master, F_SETFL, O_NONBLOCK);
  return master;
}

TEST(ConsoleNoEcho, ReadsALineUnechoedAndPutsTheModeBack) {
  ExpectInTimedChild([] {
    const int master = TerminalStdin();
    ASSERT_GE(master, 0);
    ASSERT_TRUE(Echoing());
    // The line is typed once the read has switched the echo off.
    std::thread typist([master] {
      for (int i = 0; i < 5000 && Echoing(); ++i) usleep(1000);
      Type(master, u"s3cret\n");
    });
    char16_t line[BTK_NOECHO_LINE_UNITS];
    EXPECT_EQ(btk_read_console_line_noecho(line), line);
    typist.join();
    EXPECT_EQ(std::u16string(line), u"s3cret\n");
    EXPECT_TRUE(Echoing()) << "the mode is back";
    EXPECT_EQ(Echoed(master).find('s'), std::string::npos) << "typed text was echoed";

    // The bounded form stops at its size; the rest stays for the next read.
    ASSERT_TRUE(Type(master, u"abcdef\n"));
    char16_t small[4] = {0xAAAA, 0xAAAA, 0xAAAA, 0xAAAA};
    EXPECT_EQ(btk_read_console_line_noecho_n(small, 4), small);
    EXPECT_EQ(std::u16string(small), u"abc");
    EXPECT_EQ(btk_read_console_line_noecho(line), line);
    EXPECT_EQ(std::u16string(line), u"def\n");
    EXPECT_EQ(btk_read_console_line_noecho_n(line, 0), nullptr);
    EXPECT_TRUE(Echoing());
  });
}

TEST(ConsoleNoEcho, WithoutAConsoleNothingIsRead) {
  ExpectInTimedChild([] {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    dup2(fds[0], 0);
    ASSERT_EQ(write(fds[1], "x\n", 2), 2);
    char16_t line[BTK_NOECHO_LINE_UNITS];
    EXPECT_EQ(btk_read_console_line_noecho(line), nullptr) << "a pipe has no console mode";
    char c = 0;
    EXPECT_EQ(read(0, &c, 1), 1) << "the line was left unread";
  });
}

TEST(ConsoleNoEcho, EndOfInputStillPutsTheModeBack) {
  ExpectInTimedChild([] {
    const int master = TerminalStdin();
    ASSERT_GE(master, 0);
    // End of input on a terminal: an end-of-file character at line start.
    const char eof = 4;
    ASSERT_EQ(write(master, &eof, 1), 1);
    char16_t line[BTK_NOECHO_LINE_UNITS];
    EXPECT_EQ(btk_read_console_line_noecho(line), nullptr);
    EXPECT_TRUE(Echoing());
  });
}

}  // namespace
