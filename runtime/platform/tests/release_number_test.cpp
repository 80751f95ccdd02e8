// The release number after the marker in a program file: the marker where
// the 4096-byte window is refilled, partial markers, the number cut by the
// end of the file; and a thousand random files against Python's bytes.find.
#include <stdlib.h>

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "runtime/platform/hostinfo/pro_host_info.h"
#include "runtime/platform/tests/python_peer.h"
#include "runtime/platform/tests/test_files.h"

namespace {

// Nine bytes long, which the offsets below rely on: with n bytes of padding in front, the number
// starts at byte n + 9.
const std::string kMarker = "ZIV/*RLSE";

std::string pad(size_t n) { return std::string(n, 'a'); }

// Each case becomes a file of its own. The expected values fix two defaults: 17.0 for a file that
// has no marker, 0.0 for a marker with no number behind it. For the window cases, 4090 bytes of
// padding leave six marker bytes before byte 4096 and three after it; 4087 ends the marker exactly
// at 4096; with 4083 the digits start at 4092, so "24.5" lies before the edge and "7" after it,
// and a cut number would read 24.5.
TEST(ReleaseNumber, MarkerCases) {
  TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  struct Case {
    const char* what;
    std::string bytes;
    double expected;
  } cases[] = {
      {"empty file", "", 17.0},
      {"no marker", "a program file without it\n", 17.0},
      {"number and a blank at the end", "xx" + kMarker + "20.0 ", 20.0},
      {"number then more text", kMarker + "19.1abc", 19.1},
      {"at most six bytes are read", kMarker + "123.4567", 123.45},
      {"a partial marker first", "ZIV/*RLS" + kMarker + "21.5", 21.5},
      {"marker letters shuffled first", "ESLR*/VIZ" + kMarker + "2.5", 2.5},
      {"the first marker wins", kMarker + "1.5 " + kMarker + "2.5", 1.5},
      {"nothing after the marker", "abc" + kMarker, 0.0},
      {"one digit after the marker", kMarker + "3", 3.0},
      {"no number after the marker", kMarker + "x1.0", 0.0},
      {"marker across the window", pad(4090) + kMarker + "22.0xx", 22.0},
      {"marker ends the window", pad(4087) + kMarker + "23.0", 23.0},
      {"number across the window", pad(4083) + kMarker + "24.57", 24.57},
      {"marker begins the next window", pad(4096) + kMarker + "25", 25.0},
      {"far into the file", pad(100003) + kMarker + "26.0" + pad(77), 26.0},
      {"marker split by a NUL", "ZIV/*RL" + std::string(1, '\0') + "SE9" + kMarker + "7", 7.0},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir.path() + "/f" + std::to_string(index++) + ".bin";
    spill(path, c.bytes);
    EXPECT_DOUBLE_EQ(pro_get_release_number(path.c_str()), c.expected);
  }
  // A file that cannot be opened gives 0.0, unlike one that is readable but has no marker.
  EXPECT_EQ(pro_get_release_number((dir.path() + "/missing.bin").c_str()), 0.0);
  EXPECT_EQ(pro_get_release_number(nullptr), 0.0);
}

// The reference: the first marker by bytes.find, then its next six bytes
// read as C's strtod reads a decimal number.
const char kReference[] = R"(
import os, re, sys
number = re.compile(rb'[ \t\n\v\f\r]*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?')
folder = sys.argv[1]
for name in sorted(os.listdir(folder), key=lambda n: int(n)):
    data = open(os.path.join(folder, name), 'rb').read()
    at = data.find(b'ZIV/*RLSE')
    if at < 0:
        print(repr(17.0))
        continue
    m = number.match(data[at + 9:at + 15])
    print(repr(float(m.group(0)) if m else 0.0))
)";

// The seed is fixed, so a failing file number can be reproduced.
TEST(ReleaseNumber, RandomFilesAgreeWithPythonsFind) {
  TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  std::mt19937 random(20261213);
  const std::string filler = "ZIV/*RLSE0123456789.ab \n";
  const std::string number_bytes = "0123456789.+-e a";
  const int kFiles = 1000;
  std::vector<std::string> paths;
  for (int i = 0; i < kFiles; ++i) {
    // Up to 12000 bytes, so a file can span three windows of 4096.
    const size_t size = std::uniform_int_distribution<size_t>(0, 12000)(random);
    std::string bytes(size, ' ');
    for (char& b : bytes) b = filler[random() % filler.size()];
    // Pieces of the marker all over, so that the skips meet near misses.
    for (int k = 0; k < 20 && size > 9; ++k) {
      // The start is at most size - 9 and the length at most 8, so the replacement stays inside
      // the file and keeps its size. No piece is a whole marker.
      const size_t from = random() % (size - 8);
      const size_t n = 1 + random() % 8;
      bytes.replace(from, n, kMarker, random() % (9 - n), n);
    }
    if (random() % 10 != 0 && size > 0) {
      std::string marker = kMarker;
      // These bytes can form signs, exponents and broken numbers, but no hexadecimal, "inf" or
      // "nan", which strtod reads and the reference's pattern does not.
      for (int k = 0; k < 6; ++k) marker += number_bytes[random() % number_bytes.size()];
      const size_t at = random() % size;
      // Near the end the file grows instead of cutting the marker: with size 100 and position 95,
      // five bytes give way to fifteen and the file ends at 110.
      bytes.replace(at, std::min(marker.size(), size - at), marker);
    }
    // The names are bare numbers because the script sorts them with int(), which makes its output
    // lines follow the order of paths.
    paths.push_back(dir.path() + "/" + std::to_string(i));
    spill(paths.back(), bytes);
  }
  // Started only after the last file is written, since the script lists the folder once.
  PythonPeer reference(kReference, {dir.path()});
  ASSERT_TRUE(reference.started());
  for (int i = 0; i < kFiles; ++i) {
    const std::string line = reference.Line();
    ASSERT_FALSE(line.empty()) << "file " << i;
    // Python's repr gives digits that read back to the same double, so the text loses nothing.
    EXPECT_DOUBLE_EQ(pro_get_release_number(paths[static_cast<size_t>(i)].c_str()), strtod(line.c_str(), nullptr))
        << "file " << i;
  }
  EXPECT_EQ(reference.Wait(), 0);
}

}  // namespace
