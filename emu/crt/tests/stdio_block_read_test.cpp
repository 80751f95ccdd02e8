// Block and line reads of the C runtime's streams against its byte read:
// whatever glibc's buffer size, fread and the line reads give the bytes
// fgetc gives one at a time (text mode's CR LF read as LF, also across the
// buffer's edges), and leave the stream at the same file position.
#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "emu/crt/crt_errno.h"
#include "emu/crt/crt_stdio.h"
#include "emu/win32/files/path.h"
#include "tests/support/temp_dir.h"

namespace {

// CR LF pairs, lone CRs, a CR before the end, zero bytes, empty lines and a
// line longer than every buffer below.
const std::string& block_read_raw() {
  static const std::string raw =
      std::string("a\r\nb\0c\r\r\n\r\n\n", 12) + std::string(300, 'x') + "\r" + std::string("\0\r\n\r\r\nend\r", 10);
  return raw;
}

// The bytes fgetc reads and the file position after each of them.
struct BlockReadReference {
  std::string bytes;
  std::vector<long> position_after;  // [i]: after i bytes
};

class CrtBlockReadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(emu_drive_map('T', dir_.path().c_str()), 0);
    ASSERT_TRUE(dir_.touch("r.txt", 0644, block_read_raw()));
  }
  void TearDown() override { emu_drive_map('T', nullptr); }

  // The file opened in mode with a glibc buffer of `size` bytes (0:
  // unbuffered).
  FILE* Open(const char* mode, size_t size) {
    FILE* f = crt_fopen("T:\\r.txt", mode);
    if (f == nullptr) return nullptr;
    buffer_.assign(size == 0 ? 1 : size, '\0');
    setvbuf(f, size == 0 ? nullptr : buffer_.data(), size == 0 ? _IONBF : _IOFBF, size);
    return f;
  }

  BlockReadReference Reference(const char* mode, size_t size) {
    BlockReadReference ref;
    FILE* f = Open(mode, size);
    if (f == nullptr) return ref;
    ref.position_after.push_back(crt_ftell(f));
    for (int c; (c = crt_fgetc(f)) != EOF;) {
      ref.bytes += static_cast<char>(c);
      ref.position_after.push_back(crt_ftell(f));
    }
    crt_fclose(f);
    return ref;
  }

  TempDir dir_;
  std::vector<char> buffer_;
};

struct BlockReadCase {
  const char* mode;
  size_t buffer;
};

const BlockReadCase kBlockReadCases[] = {
    {"rt", 0},    {"rt", 1}, {"rt", 2}, {"rt", 3}, {"rt", 5},  {"rt", 64},
    {"rt", 4096}, {"rb", 0}, {"rb", 1}, {"rb", 3}, {"rb", 64},
};

TEST_F(CrtBlockReadTest, FreadGivesTheBytesOfFgetcAtTheSamePositions) {
  for (const BlockReadCase& c : kBlockReadCases) {
    SCOPED_TRACE(std::string(c.mode) + " buffer " + std::to_string(c.buffer));
    const BlockReadReference ref = Reference(c.mode, c.buffer);
    ASSERT_FALSE(ref.position_after.empty());
    // Text mode reads its CR LF pairs as LF.
    EXPECT_EQ(ref.bytes.size() < block_read_raw().size(), std::string(c.mode) == "rt");
    FILE* f = Open(c.mode, c.buffer);
    ASSERT_NE(f, nullptr);
    std::string got;
    char piece[8];
    for (size_t want = 1;; want = want % 7 + 1) {
      const size_t n = crt_fread(piece, 1, want, f);
      got.append(piece, n);
      ASSERT_LT(got.size(), ref.position_after.size());
      EXPECT_EQ(crt_ftell(f), ref.position_after[got.size()]) << "after " << got.size() << " bytes";
      if (n < want) break;
    }
    EXPECT_EQ(got, ref.bytes);
    EXPECT_TRUE(feof(f));
    crt_fclose(f);
  }
}

TEST_F(CrtBlockReadTest, LineReadsCountZeroBytesAndEndAtLf) {
  const int32_t sizes[] = {2, 3, 5, 17, 400};
  for (const BlockReadCase& c : kBlockReadCases) {
    SCOPED_TRACE(std::string(c.mode) + " buffer " + std::to_string(c.buffer));
    const BlockReadReference ref = Reference(c.mode, c.buffer);
    FILE* f = Open(c.mode, c.buffer);
    ASSERT_NE(f, nullptr);
    std::string got;
    char line[401];
    for (size_t k = 0;; ++k) {
      const int32_t size = sizes[k % 5];
      memset(line, '#', sizeof line);
      const int32_t n = crt_fgets_counted(line, size, f);
      ASSERT_GE(n, 0);
      EXPECT_EQ(line[n], '\0');
      if (n == 0) break;
      const std::string piece(line, static_cast<size_t>(n));
      // A piece ends at its only LF, or fills the buffer, or ends the input.
      const size_t lf = piece.find('\n');
      EXPECT_TRUE(lf == piece.size() - 1 ||
                  (lf == std::string::npos && (n == size - 1 || got.size() + piece.size() == ref.bytes.size())))
          << "piece " << k;
      got += piece;
      ASSERT_LT(got.size(), ref.position_after.size());
      EXPECT_EQ(crt_ftell(f), ref.position_after[got.size()]) << "after " << got.size() << " bytes";
      // The byte just read can go back and come again.
      EXPECT_EQ(crt_ungetc(static_cast<unsigned char>(piece.back()), f), static_cast<unsigned char>(piece.back()));
      EXPECT_EQ(crt_fgetc(f), static_cast<unsigned char>(piece.back()));
    }
    EXPECT_EQ(got, ref.bytes);
    crt_fclose(f);
  }
}

TEST_F(CrtBlockReadTest, CountedLineReadArguments) {
  FILE* f = Open("rt", 64);
  ASSERT_NE(f, nullptr);
  char line[8] = "#######";
  EXPECT_EQ(crt_fgets_counted(line, 1, f), 0);  // room for the terminator only
  EXPECT_EQ(line[0], '\0');
  EXPECT_EQ(crt_fgets_counted(line, 0, f), 0);
  EXPECT_EQ(crt_fgetc(f), 'a');  // nothing was read
  const struct {
    char* buffer;
    int32_t size;
    FILE* stream;
  } bad[] = {{line, -1, f}, {nullptr, 4, f}, {line, 4, nullptr}};
  for (const auto& b : bad) {
    errno = 0;
    EXPECT_EQ(crt_fgets_counted(b.buffer, b.size, b.stream), -1);
    EXPECT_EQ(errno, CRT_EINVAL);
  }
  crt_fclose(f);
}

}  // namespace
