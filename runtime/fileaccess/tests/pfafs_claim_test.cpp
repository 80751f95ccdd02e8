// Names claimed by the built-in Windows location types in the parser's
// order (stdio, UNC, file system): which type owns each name, its host,
// device and path, the prefix it took, and its location strings.
#include <string>

#include <gtest/gtest.h>

#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/winfs/pfafs.h"
#include "runtime/fileaccess/tests/pfafs_test_support.h"

namespace {

struct ClaimCase {
  const char* name;
  int32_t type;
  const char *host, *device, *path;
  int16_t count;
  const char *location, *neutral;
};

const ClaimCase kClaims[] = {
    // The drive list, and a near miss that is a plain relative name.
    {"pfafs:drives", PfaStdFilesystem, "", "/", "", 12, "pfafs:drives", "pfafs:drives"},
    {"pfafs:drive", PfaStdFilesystem, "", "", "", 0, "", ""},
    // Drives.
    {"c:\\dir\\f.prt", PfaStdFilesystem, "", "c", "/dir/", 7, "c:\\dir\\", "///c/dir/"},
    {"c:/dir", PfaStdFilesystem, "", "c", "/", 3, "c:\\", "///c/"},
    {"d:x", PfaStdFilesystem, "", "d", "", 2, "d:", "///d|"},
    {"c:\\a\\.", PfaStdFilesystem, "", "c", "/a/", 6, "c:\\a\\", "///c/a/"},
    {"c:\\a\\b\\..", PfaStdFilesystem, "", "c", "/a/b/../", 9, "c:\\a\\", "///c/a/"},
    {"c:\\a\\..\\..\\b\\f", PfaStdFilesystem, "", "c", "/a/../../b/", 13, "c:\\b\\", "///c/b/"},
    // A "." with a run of separators after it stays relative.
    {"c:.\\\\x\\f", PfaStdFilesystem, "", "c", "x/", 7, "c:x\\", "///cx/"},
    {"c:a\\..\\..\\f", PfaStdFilesystem, "", "c", "a/../../", 10, "c:..\\", "///c../"},
    // Host words: a ':' followed by '/' (n above 1) or by a second ':'.
    {"srv:/dir/f", PfaStdFilesystem, "srv", "", "/dir/", 9, "srv:/dir\\", "/////srv/dir/"},
    {"srv::c:/dir/f", PfaStdFilesystem, "srv", "c", "/dir/", 12, "\\\\srv\\c$\\dir\\", "/////srv///c/dir/"},
    {"wtpub://x/y", PfaStdFilesystem, "", "", "wtpub://x/", 10, nullptr, nullptr},
    {"groove://x", PfaStdFilesystem, "", "", "groove://", 9, nullptr, nullptr},
    {"wtpubs://x/y", PfaStdFilesystem, "wtpubs", "", "//x/", 11, nullptr, nullptr},
    // Slash forms.
    {"/////srv///d/dir/f", PfaStdFilesystem, "srv", "d", "/dir/", 17, "\\\\srv\\d$\\dir\\", "/////srv///d/dir/"},
    {"/////srv/dir/f", PfaStdFilesystem, "srv", "", "/dir/", 13, "srv:/dir\\", "/////srv/dir/"},
    {"////dir/f", PfaStdFilesystem, "", "", "/dir/", 8, "\\dir\\", "/dir/"},
    {"///x", PfaStdFilesystem, "", "x", "", 4, "x:", "///x|"},
    {"///d/f", PfaStdFilesystem, "", "d", "/", 5, "d:\\", "///d/"},
    // A device word after '$' up to the first '/'.
    {"$dev/dir/f:x", PfaStdFilesystem, "", "dev", "/dir/", 9, "dev:\\dir\\", "///dev/dir/"},
    // UNC names: the server keeps its slashes, the share its slash.
    {"\\\\srv\\c$\\dir\\f", PfaUNC, "//srv", "/c$", "/dir/", 13, "\\\\srv\\c$\\dir\\", "//srv/c$/dir/"},
    {"//srv/share", PfaUNC, "//srv", "/share", "/", 11, "\\\\srv\\share\\", "//srv/share/"},
    {"//srv/share/a/../../f", PfaUNC, "//srv", "/share", "/a/../../", 20, "\\\\srv\\share\\", "//srv/share/"},
    {"//srv", PfaUNC, "//srv", "", "", 5, "\\\\srv", "//srv|"},
    {"//srv/", PfaUNC, "//srv", "", "", 6, "\\\\srv", "//srv|"},
    {"\\\\", PfaUNC, "//", "", "", 2, "\\\\", "//|"},
    // Standard streams, and names that only look like them.
    {"stdio://in", PfaStdio, "", "stdio://", "", 8, "stdio://", "stdio://"},
    {"stdio://err", PfaStdio, "", "stdio://", "", 8, "stdio://", "stdio://"},
    {"stdio://inx", PfaStdFilesystem, "stdio", "", "//", 8, nullptr, nullptr},
    {"stdio:/in", PfaStdFilesystem, "stdio", "", "/", 7, nullptr, nullptr},
};

TEST(PfafsClaim, EachNameGoesToItsTypeWithItsPartsAndStrings) {
  PfaHandle h;
  for (const ClaimCase& c : kClaims) {
    SCOPED_TRACE(c.name);
    int16_t count = -1;
    ASSERT_EQ(pfafs_test_claim(h, c.name, &count), c.type);
    EXPECT_EQ(count, c.count);
    EXPECT_EQ(pfafs_test_component(h, PFA_COMP_LOC1), c.host);
    EXPECT_EQ(pfafs_test_component(h, PFA_COMP_LOC2), c.device);
    EXPECT_EQ(pfafs_test_component(h, PFA_COMP_LOC3), c.path);
    if (c.location != nullptr) {
      EXPECT_EQ(pfafs_test_string(h, PfaGetLocationString), c.location);
    }
    if (c.neutral != nullptr) {
      EXPECT_EQ(pfafs_test_string(h, PfaGetNeutralLocation), c.neutral);
    }
  }
}

// Type 1 alone, for the names an earlier type takes first.
TEST(PfafsClaim, FileSystemTakesWhatTheOthersDecline) {
  PfaHandle h;
  int16_t count = -1;
  ASSERT_EQ(pfafs_test_claim_as(h, PfaStdFilesystem, "\\\\srv\\c$\\dir\\f", &count), 0);
  EXPECT_EQ(count, 13);
  EXPECT_EQ(pfafs_test_component(h, PFA_COMP_LOC1), "srv");
  EXPECT_EQ(pfafs_test_component(h, PFA_COMP_LOC2), "c");
  EXPECT_EQ(pfafs_test_string(h, PfaGetLocationString), "\\\\srv\\c$\\dir\\");
  // "\\" followed by no word is all path.
  ASSERT_EQ(pfafs_test_claim_as(h, PfaStdFilesystem, "\\\\\\x\\f", &count), 0);
  EXPECT_EQ(pfafs_test_component(h, PFA_COMP_LOC1), "");
  EXPECT_EQ(pfafs_test_component(h, PFA_COMP_LOC3), "///x/");
  EXPECT_EQ(count, 5);
}

TEST(PfafsClaim, WithoutCountTheWholeRestIsTheDirectory) {
  PfaHandle h;
  ASSERT_EQ(pfafs_test_claim_as(h, PfaStdFilesystem, "c:\\dir\\sub", nullptr), 0);
  EXPECT_EQ(pfafs_test_component(h, PFA_COMP_LOC3), "/dir/sub/");
  ASSERT_EQ(pfafs_test_claim_as(h, PfaUNC, "//srv/share/dir/sub", nullptr), 0);
  EXPECT_EQ(pfafs_test_component(h, PFA_COMP_LOC3), "/dir/sub/");
}

std::string repeat(char c, size_t n) { return std::string(n, c); }

struct RefusedCase {
  const char* why;
  int32_t type;
  std::string name;
};

// Words of 32 characters and more, missing words, malformed shares and
// names the work copy cannot hold: 9, and nothing is written past it.
TEST(PfafsClaim, RefusesLongWordsMissingWordsAndLongNames) {
  const std::string word31 = repeat('h', 31), word32 = repeat('h', 32);
  const RefusedCase refused[] = {
      {"host word of 32 after /////", PfaStdFilesystem, "/////" + word32 + "/f"},
      {"device word of 32 after ///", PfaStdFilesystem, "///" + word32 + "/f"},
      {"device word of 32 after a host", PfaStdFilesystem, "/////srv///" + word32 + "/f"},
      {"$device word of 32", PfaStdFilesystem, "$" + word32 + "/f:x"},
      {"admin share host word of 32", PfaStdFilesystem, "\\\\" + word32 + "\\c$\\f"},
      {"no word after /////", PfaStdFilesystem, "/////"},
      {"no word after /////srv///", PfaStdFilesystem, "/////srv///"},
      {"no device after ///", PfaStdFilesystem, "///|x"},
      {"share not letter, $, \\", PfaStdFilesystem, "\\\\srv\\cc\\f"},
      {"share without its backslash", PfaStdFilesystem, "\\\\srv\\c$"},
      {"server of 30 makes a host of 32", PfaUNC, "//" + repeat('s', 30) + "/share/f"},
      {"name of 260", PfaStdFilesystem, "c:\\" + repeat('d', 256) + "\\f"},
      {"directory of exactly 260", PfaStdFilesystem, "c:\\" + repeat('d', 256) + "\\"},
      {"name of 300", PfaStdFilesystem, repeat('x', 300)},
      {"UNC name of 260", PfaUNC, "//srv/share/" + repeat('d', 248)},
      {"third slash", PfaUNC, "///srv/share"},
      {"third backslash", PfaUNC, "\\\\\\srv"},
      {"not a UNC name", PfaUNC, "c:\\x"},
      {"stdio with a slash too few", PfaStdio, "stdio:/in"},
      {"stdio with a word too many", PfaStdio, "stdio://inx"},
      {"stdio word alone", PfaStdio, "stdio://"},
  };
  PfaHandle h;
  for (const RefusedCase& c : refused) {
    SCOPED_TRACE(c.why);
    int16_t count = -1;
    EXPECT_EQ(pfafs_test_claim_as(h, c.type, c.name.c_str(), &count), PFA_E_INVALID_INPUT);
    EXPECT_EQ(count, -1);
  }
  // The words just below the limit are taken.
  int16_t count = -1;
  EXPECT_EQ(pfafs_test_claim_as(h, PfaStdFilesystem, ("/////" + word31 + "///" + word31 + "/f").c_str(), &count), 0);
  EXPECT_EQ(pfafs_test_component(h, PFA_COMP_LOC1), word31);
  EXPECT_EQ(pfafs_test_component(h, PFA_COMP_LOC2), word31);
  const std::string longest = "c:\\" + repeat('d', 254) + "\\f";  // 259 characters
  EXPECT_EQ(pfafs_test_claim_as(h, PfaStdFilesystem, longest.c_str(), &count), 0);
  EXPECT_EQ(count, 258);
}

// A location string that does not fit stops at the piece that did not:
// the text never holds a later piece without an earlier one.
TEST(PfafsLocationString, StopsAtThePieceThatDoesNotFit) {
  PfaHandle h;
  int16_t count = 0;
  ASSERT_EQ(pfafs_test_claim(h, "/////srv///d/dir/f", &count), PfaStdFilesystem);
  EXPECT_EQ(pfafs_test_string(h, PfaGetLocationString, 6), "\\\\srv");
  EXPECT_EQ(pfafs_test_string(h, PfaGetLocationString, 8), "\\\\srv\\d");
  EXPECT_EQ(pfafs_test_string(h, PfaGetNeutralLocation, 9), "/////srv");
  // Appended after what the buffer holds.
  char buf[PFA_NAME_SIZE] = "x=";
  int16_t len = 2;
  EXPECT_EQ(pfaloc_call_FPPS(h, PfaGetLocationString, buf, &len, sizeof buf), 0);
  EXPECT_STREQ(buf, "x=\\\\srv\\d$\\dir\\");
  EXPECT_EQ(len, 15);
}

TEST(PfafsLocationString, StdioWritesItsDeviceForBothForms) {
  PfaHandle h;
  ASSERT_EQ(pfafs_test_claim(h, "stdio://out", nullptr), PfaStdio);
  EXPECT_EQ(pfafs_test_string(h, PfaGetLocationString), "stdio://");
  EXPECT_EQ(pfafs_test_string(h, PfaGetNeutralLocation, 8), "");
}

}  // namespace
