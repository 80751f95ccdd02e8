// The compress-format test over files with the magic at the start or
// behind a header line, and the data found at its offset given back by
// our reader when `compress -c -f` made it.
#include <string>

#include <gtest/gtest.h>

#include "runtime/fileaccess/pfa.h"
#include "runtime/fileutil/files/file_ops.h"
#include "runtime/fileutil/tests/file_drive.h"
#include "runtime/fileutil/tests/lzw_support.h"

namespace {

using namespace lzw_test;

const std::string kMagic = "\x1F\x9D";

struct Answer {
  int32_t result;
  int32_t offset;
};

Answer ask(const TempDrive& drive, const std::string& rel, const std::string& content) {
  EXPECT_TRUE(drive.touch(rel, content));
  pfa* h = pfa_open_name(TempDrive::win(rel).c_str(), "rb", 0);
  EXPECT_NE(h, nullptr) << rel;
  if (h == nullptr) return {-1, -1};
  Answer a{-1, -1};
  a.result = file_is_compressed(h, &a.offset);
  pfa_dispose(&h);
  return a;
}

TEST(FileIsCompressed, MagicAtTheStartOrBehindAHeaderLine) {
  TempDrive drive;
  const std::string long_line(1500, 'x');
  const struct {
    const char* what;
    std::string content;
    int32_t result, offset;
  } cases[] = {
      {"magic first", kMagic + "\x10rest", 1, 0},
      {"header on line 2", "first\n#Zed/model.prt\n" + kMagic + "\x90", 1, 21},
      {"short header on line 3", "a\nb\n#ZV/x\n" + kMagic, 1, 10},
      // The first line is read without its first two bytes.
      {"header on line 1", "#Zed/model.prt\n" + kMagic, 0, 0},
      {"header behind two bytes", "ab#Zed/model.prt\n" + kMagic, 1, 17},
      {"header without magic", "first\n#Zed/x\n\x1F\x9C", 0, 13},
      {"header at the end", "first\n#Zed/x\n", 0, 13},
      {"header not at a line start", "first\n x#Zed/x\n" + kMagic, 0, 0},
      {"no header", "one\ntwo\n" + kMagic, 0, 0},
      {"empty", "", 0, 0},
      {"one byte", "\x1F", 0, 0},
      {"long first line", long_line + "\n#Zed/x\n" + kMagic, 1, 1508},
      {"CR LF lines", "first\r\n#Zed/x\r\n" + kMagic, 1, 15},
      {"NUL in the header line", std::string("first\n#Zed/\0x\n", 14) + kMagic, 1, 14},
  };
  for (const auto& c : cases) {
    const Answer a = ask(drive, "f.bin", c.content);
    EXPECT_EQ(a.result, c.result) << c.what;
    EXPECT_EQ(a.offset, c.offset) << c.what;
  }
}

TEST(FileIsCompressed, NullArguments) {
  TempDrive drive;
  ASSERT_TRUE(drive.touch("f.bin", kMagic));
  pfa* h = pfa_open_name(TempDrive::win("f.bin").c_str(), "rb", 0);
  ASSERT_NE(h, nullptr);
  int32_t offset = -1;
  EXPECT_EQ(file_is_compressed(nullptr, &offset), PFA_E_NOT_VALID);
  EXPECT_EQ(file_is_compressed(h, nullptr), PFA_E_NOT_VALID);
  pfa_dispose(&h);
}

// What `compress -c -f` wrote behind a header on the second line is read
// back whole from the offset found.
TEST(FileIsCompressed, PeerStreamBehindAHeaderGivesBackTheBytes) {
  TempDrive drive;
  const Bytes original = words_corpus(300000);
  const Bytes stream = peer_compress(original);
  ASSERT_GT(stream.size(), 3u);
  for (const std::string& head : {std::string("x\n#Zed/screw.prt\n"), std::string("line one\r\n#ZV/a\r\n")}) {
    std::string content = head + std::string(stream.begin(), stream.end());
    ASSERT_TRUE(drive.touch("c.prt", content));
    pfa* h = pfa_open_name(TempDrive::win("c.prt").c_str(), "rb", 0);
    ASSERT_NE(h, nullptr);
    int32_t offset = -1;
    EXPECT_EQ(file_is_compressed(h, &offset), 1);
    pfa_dispose(&h);
    ASSERT_EQ(offset, static_cast<int32_t>(head.size()));
    const Bytes data(content.begin() + offset, content.end());
    const Decoded d = uncompress_pieces(data, {0x20000});
    EXPECT_TRUE(d.ok);
    EXPECT_TRUE(d.bytes == original) << d.bytes.size() << " of " << original.size();
  }
}

}  // namespace
