// Streams over commands and pipes. A write to a pipe whose reader has gone
// fails with EPIPE instead of ending the process.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "emu/crt/crt_stdio.h"

namespace {

// Runs shell commands and a bare pipe through the emulated stdio calls and checks the bytes, exit
// codes and errno values that come back. Output is read to end of file before _pclose, whose
// result is the command's exit code. The broken-pipe test writes and then flushes, because
// buffered bytes meet the missing reader only when they reach the descriptor.
std::string ReadAll(FILE* f) {
  std::string out;
  char buf[256];
  size_t n;
  while ((n = crt_fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  return out;
}

TEST(CrtPipeTest, CommandOutputInTextAndBinaryMode) {
  // The doubled backslashes leave \r\n for the shell's printf to expand, so the command sends x,
  // CR, LF, y. Text mode delivers three of those four bytes.
  FILE* f = _popen("printf 'x\\r\\ny'", "r");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(ReadAll(f), "x\ny");
  EXPECT_EQ(_pclose(f), 0);

  f = _wpopen(u"printf 'x\\r\\ny'; exit 3", u"rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(ReadAll(f), "x\r\ny");
  EXPECT_EQ(_pclose(f), 3);
}

TEST(CrtPipeTest, CommandInput) {
  char path[] = "/tmp/crt_pipe_XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  std::string command = std::string("cat > ") + path;
  FILE* f = _popen(command.c_str(), "w");
  ASSERT_NE(f, nullptr);
  EXPECT_GE(_fileno(f), 0);
  EXPECT_EQ(crt_fputs("to the command\n", f), 0);
  // _pclose waits for cat to end, so the file is complete before it is opened below.
  EXPECT_EQ(_pclose(f), 0);
  FILE* check = fopen(path, "r");
  char line[32] = {};
  ASSERT_NE(fgets(line, sizeof line, check), nullptr);
  fclose(check);
  unlink(path);
  EXPECT_STREQ(line, "to the command\n");
}

TEST(CrtPipeTest, BadArguments) {
  errno = 0;
  EXPECT_EQ(_popen("true", "r+"), nullptr);
  EXPECT_EQ(errno, CRT_EINVAL);
  EXPECT_EQ(_popen("true", "a"), nullptr);
  EXPECT_EQ(_popen(nullptr, "r"), nullptr);
  FILE* plain = crt_tmpfile();
  errno = 0;
  EXPECT_EQ(_pclose(plain), -1);  // not a command stream
  EXPECT_EQ(errno, CRT_EINVAL);
  crt_fclose(plain);
}

// With SIGPIPE at its default action, a raised signal would end the test
// program; the writes must fail quietly instead.
TEST(CrtPipeTest, WritingToAGoneReaderFailsWithoutSigpipe) {
  struct sigaction old_action, dfl = {};
  dfl.sa_handler = SIG_DFL;
  sigaction(SIGPIPE, &dfl, &old_action);

  FILE* f = _popen("exit 0", "w");
  ASSERT_NE(f, nullptr);
  std::string block(1 << 16, 'x');
  size_t written = 0;
  // Eight 64 KiB blocks make 512 KiB, more than a Linux pipe holds by default, so the writes
  // cannot all succeed even if the shell is slow to exit.
  for (int i = 0; i < 8; ++i) written += crt_fwrite(block.data(), 1, block.size(), f);
  errno = 0;
  int flushed = crt_fflush(f);
  // The failure may show as a short count or only at the flush.
  EXPECT_TRUE(flushed == EOF || written < 8 * block.size());
  EXPECT_TRUE(ferror(f));
  EXPECT_EQ(_pclose(f), 0);

  int ends[2];
  ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
  FILE* w = _fdopen(ends[1], "wb");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(_fileno(w), ends[1]);
  close(ends[0]);
  crt_fputs("nobody reads this", w);
  errno = 0;
  EXPECT_EQ(crt_fflush(w), EOF);
  EXPECT_EQ(errno, CRT_EPIPE);
  crt_fclose(w);

  sigset_t pending;
  sigpending(&pending);
  // A signal that was merely blocked would still be pending here.
  EXPECT_FALSE(sigismember(&pending, SIGPIPE));
  sigaction(SIGPIPE, &old_action, nullptr);
}

}  // namespace
