// The reader's dump of a bad stream, and copies by wide names, on an
// emulated drive.
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/fileaccess/pfa.h"
#include "runtime/fileutil/files/file_ops.h"
#include "runtime/fileutil/lzw_dump_internal.h"
#include "runtime/fileutil/uncompress.h"
#include "runtime/fileutil/tests/lzw_support.h"
#include "tests/support/report_scope.h"
#include "runtime/fileutil/tests/current_dir_scope.h"
#include "tests/support/temp_dir.h"
#include "emu/win32/files/path.h"
#include "emu/win32/files/volume.h"

namespace {

using namespace lzw_test;

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return in ? text.str() : "<missing>";
}

// A temporary directory as drive V:, the file access layer's current
// directory while a test runs.
class OnDrive : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(0, emu_drive_map('V', dir_.path().c_str()));
    ASSERT_EQ(change_dir_w(u"V:\\"), 1);
  }
  void TearDown() override { emu_drive_map('V', nullptr); }
  TempDir dir_;
  CurrentDirScope current_;
};

// Nine-bit codes packed by hand, the header in front.
Bytes stream9(const std::vector<int>& codes) {
  Bytes out = {0x1F, 0x9D, 0x10};
  uint64_t acc = 0;
  int bits = 0;
  for (int c : codes) {
    acc |= static_cast<uint64_t>(c) << bits;
    for (bits += 9; bits >= 8; bits -= 8, acc >>= 8) out.push_back(static_cast<uint8_t>(acc));
  }
  if (bits > 0) out.push_back(static_cast<uint8_t>(acc));
  return out;
}

using UncompressDump = OnDrive;

// The switched-on dump writes the bytes each call decoded to a file of
// their own, those decoded before an undefined code included: together they
// are the decoded prefix of the bad stream.
TEST_F(UncompressDump, ABadStreamLeavesItsDecodedPrefix) {
  ReportScope reports;
  std::vector<int> codes = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'A', 300, 'B', 'C'};
  for (int i = 0; i < 4; i++) codes.push_back('0' + i);
  uncompress_dump_switch() = 1;
  uncompress_dump_counter() = 0;
  const Decoded d = uncompress_pieces(stream9(codes), {12, 1000});
  uncompress_dump_switch() = 0;
  EXPECT_FALSE(d.ok);
  // Each dump is a file of exactly its name in the current directory of
  // the C runtime, not a version of it.
  const std::map<std::string, std::string> dumps = {{"vg00", "abcdefgh"}, {"vg01", "A"}};
  EXPECT_EQ(TreeContents(dir_.path()), dumps);
  EXPECT_EQ(uncompress_dump_counter(), 2);
  reports.take_reports();
}

// Off, as nothing in the system turns it on, no file is written.
TEST_F(UncompressDump, OffWritesNothing) {
  const Bytes text = words_corpus(5000);
  const Decoded d = uncompress_pieces(compress_pieces(text, {5000}, 2), {7});
  EXPECT_EQ(d.bytes, text);
  EXPECT_TRUE(TreeContents(dir_.path()).empty());
}

// A dump replaces a file of its name whole, and answers 0 also when the
// file cannot be made.
TEST_F(UncompressDump, ASegmentReplacesItsFileAndAlwaysAnswersZero) {
  ASSERT_TRUE(dir_.touch("vg00", 0644, "a longer earlier dump"));
  const uint8_t bytes[] = {'n', 0, 'w'};
  EXPECT_EQ(uncompress_dump_segment("vg00", bytes, 3), 0);
  EXPECT_EQ(read_file(dir_ / "vg00"), std::string("n\0w", 3));
  EXPECT_EQ(uncompress_dump_segment("V:\\missing\\vg01", bytes, 3), 0);
  EXPECT_EQ(uncompress_dump_segment("vg02", bytes, 0), 0);
  const std::map<std::string, std::string> left = {{"vg00", std::string("n\0w", 3)}, {"vg02", ""}};
  EXPECT_EQ(TreeContents(dir_.path()), left);
}

using CopyByWnames = OnDrive;

TEST_F(CopyByWnames, CopiesAPlainFileAndRefusesWhatCannotBeCopied) {
  ASSERT_TRUE(dir_.touch("src.txt", 0644, "twelve bytes"));
  EXPECT_EQ(1, copy_file_by_wnames(u"V:\\src.txt", u"V:\\dst.txt"));
  EXPECT_EQ(read_file(dir_ / "dst.txt"), "twelve bytes");
  EXPECT_EQ(0, copy_file_by_wnames(u"V:\\missing.txt", u"V:\\other.txt"));
  EXPECT_EQ(read_file(dir_ / "other.txt"), "<missing>");
  EXPECT_EQ(0, copy_file_by_wnames(nullptr, u"V:\\other.txt"));
  EXPECT_EQ(0, copy_file_by_wnames(u"V:\\src.txt", nullptr));
  EXPECT_EQ(0, copy_file_by_wnames(std::u16string(300, u'n').c_str(), u"V:\\other.txt"));
}

// A source named as version 1 that is not there is copied from the
// unversioned file.
TEST_F(CopyByWnames, AMissingFirstVersionFallsBackToThePlainName) {
  pfa* probe = pfa_new_from_wname(u"V:\\a.txt.1");
  const bool parsed = probe != nullptr && probe->version == 1;
  if (probe != nullptr) pfa_free_pro_file(&probe);
  if (!parsed) GTEST_SKIP() << "handles made from wide names do not parse versions yet";
  ASSERT_TRUE(dir_.touch("a.txt", 0644, "plain"));
  EXPECT_EQ(1, copy_file_by_wnames(u"V:\\a.txt.1", u"V:\\b.txt"));
  EXPECT_EQ(read_file(dir_ / "b.txt"), "plain");
  ASSERT_TRUE(dir_.touch("a.txt.1", 0644, "first"));
  EXPECT_EQ(1, copy_file_by_wnames(u"V:\\a.txt.1", u"V:\\c.txt"));
  EXPECT_EQ(read_file(dir_ / "c.txt"), "first");
}

}  // namespace
