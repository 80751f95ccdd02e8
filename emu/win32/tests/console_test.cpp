#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "emu/win32/win32.h"

namespace {

struct Capture {
  std::string out, err;
};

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
  EXPECT_EQ(cap.err, std::string("to err\0x", 8));

  EXPECT_EQ(emu_console_set_sink(nullptr, nullptr), capture);
  EXPECT_EQ(emu_console_get_sink(&ctx), nullptr);
  EXPECT_EQ(ctx, nullptr);
}

TEST(Console, BadArgumentsFailWithoutReachingTheSink) {
  Capture cap;
  emu_console_set_sink(capture, &cap);
  EXPECT_EQ(emu_console_write(0, "x", 1), -1);
  EXPECT_EQ(emu_console_write(3, "x", 1), -1);
  EXPECT_EQ(emu_console_write(1, nullptr, 1), -1);
  emu_console_set_sink(nullptr, nullptr);
  EXPECT_EQ(cap.out + cap.err, "");
}

// Points fd at a temporary file while alive, then reads back what was written.
class FdRedirect {
 public:
  explicit FdRedirect(int fd) : fd_(fd) {
    char tmpl[] = "/tmp/emu_console_XXXXXX";
    file_ = mkstemp(tmpl);
    unlink(tmpl);
    fflush(nullptr);
    saved_ = dup(fd);
    dup2(file_, fd);
  }
  ~FdRedirect() { Restore(); }
  void Restore() {
    if (saved_ < 0) return;
    fflush(nullptr);
    dup2(saved_, fd_);
    close(saved_);
    saved_ = -1;
  }
  std::string Contents() {
    Restore();
    std::string s;
    char buf[65536];
    ssize_t n;
    lseek(file_, 0, SEEK_SET);
    while ((n = read(file_, buf, sizeof buf)) > 0) s.append(buf, static_cast<size_t>(n));
    close(file_);
    return s;
  }
  bool ok() const { return file_ >= 0 && saved_ >= 0; }

 private:
  int fd_;
  int file_ = -1;
  int saved_ = -1;
};

TEST(Console, DefaultSinkWritesEveryByteToTheDescriptor) {
  std::string big(1 << 20, 'z');
  big[0] = 'a';
  big.back() = 'b';
  {
    FdRedirect err(2);
    ASSERT_TRUE(err.ok());
    EXPECT_EQ(emu_console_write(2, big.data(), big.size()), static_cast<int>(big.size()));
    EXPECT_TRUE(err.Contents() == big);
  }
  {
    // Text already buffered by stdio comes out first.
    FdRedirect out(1);
    ASSERT_TRUE(out.ok());
    fputs("stdio;", stdout);
    EXPECT_EQ(emu_console_write(1, "sink", 4), 4);
    EXPECT_EQ(out.Contents(), "stdio;sink");
  }
}

}  // namespace
