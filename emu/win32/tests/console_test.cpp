/*
 * Checks how emu_console_write routes bytes: to the sink in force with its context pointer, or,
 * with no sink set, to the descriptor of the same number. The capture function serves as the sink
 * and appends to a Capture, so results compare as strings. The sink is shared by the whole
 * process, so a test that sets one sets null again before its Capture goes out of scope.
 */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "emu/win32/win32.h"
#include "tests/support/fd_capture.h"

namespace {

struct Capture {
  std::string out, err;
};

// Answering n reports every byte as taken, which emu_console_write passes on as its own result.
int capture(void* ctx, int stream, const char* bytes, size_t n) {
  auto* c = static_cast<Capture*>(ctx);
  (stream == EMU_CONSOLE_STDOUT ? c->out : c->err).append(bytes, n);
  return static_cast<int>(n);
}

TEST(Console, SinkCapturesBothStreamsAndCanBeRestored) {
  Capture cap;
  EXPECT_EQ(emu_console_set_sink(capture, &cap), nullptr);  // the default was in force
  void* ctx = nullptr;
  EXPECT_EQ(emu_console_get_sink(&ctx), capture);
  EXPECT_EQ(ctx, &cap);

  EXPECT_EQ(emu_console_write(1, "to out", 6), 6);
  EXPECT_EQ(emu_console_write(2, "to err\0x", 8), 8);  // bytes, not C strings
  EXPECT_EQ(emu_console_write(1, "", 0), 0);
  EXPECT_EQ(cap.out, "to out");
  // Six letters, the zero byte and the x make 8; giving the length keeps what follows the zero.
  EXPECT_EQ(cap.err, std::string("to err\0x", 8));

  EXPECT_EQ(emu_console_set_sink(nullptr, nullptr), capture);
  EXPECT_EQ(emu_console_get_sink(&ctx), nullptr);
  EXPECT_EQ(ctx, nullptr);
}

// Streams 0 and 3 lie just outside the valid 1 and 2.
TEST(Console, BadArgumentsFailWithoutReachingTheSink) {
  Capture cap;
  emu_console_set_sink(capture, &cap);
  EXPECT_EQ(emu_console_write(0, "x", 1), -1);
  EXPECT_EQ(emu_console_write(3, "x", 1), -1);
  EXPECT_EQ(emu_console_write(1, nullptr, 1), -1);
  emu_console_set_sink(nullptr, nullptr);
  EXPECT_EQ(cap.out + cap.err, "");
}

TEST(Console, DefaultSinkWritesEveryByteToTheDescriptor) {
  std::string big(1 << 20, 'z');
  // Distinct end bytes make a lost first or last part show.
  big[0] = 'a';
  big.back() = 'b';
  {
    FdCapture err(2);
    ASSERT_TRUE(err.ok());
    EXPECT_EQ(emu_console_write(2, big.data(), big.size()), static_cast<int>(big.size()));
    EXPECT_TRUE(err.text() == big);
  }
  {
    // Text already buffered by stdio comes out first.
    FdCapture out(1);
    ASSERT_TRUE(out.ok());
    fputs("stdio;", stdout);
    EXPECT_EQ(emu_console_write(1, "sink", 4), 4);
    EXPECT_EQ(out.text(), "stdio;sink");
  }
}

}  // namespace
