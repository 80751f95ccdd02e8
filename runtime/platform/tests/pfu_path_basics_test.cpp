// Portable path conversion, joining and the status texts and mappings.
#include <errno.h>
#include <gtest/gtest.h>

#include <string>

#include "emu/win32/core/lasterror.h"
#include "runtime/platform/paths/pfu_path.h"
#include "tests/support/message_capture.h"

namespace {

// Checks the path helpers that work mostly on text, and the functions that turn codes into
// statuses or message texts. Normalising rewrites a path in place with '|' as separator and drops
// one at the end, so two trailing backslashes leave one '|'. At a blank it stops and returns 0,
// and the rest keeps its old separators. Overlong results are emptied, not cut, and a captured
// message reports them.
TEST(PfuPathBasics, NormalizeStopsAtABlankAndDropsOneTrailingSeparator) {
  struct Case {
    const char* in;
    int32_t result;
    const char* out;
  } cases[] = {
      {"a/b\\c/", 1, "a|b|c"}, {"a/b c/d", 0, "a|b c/d"}, {"|", 1, ""}, {"c:\\x\\\\", 1, "c:|x|"}, {"", 1, ""},
  };
  for (const Case& c : cases) {
    char path[PFU_PATH_SIZE];
    strcpy(path, c.in);
    EXPECT_EQ(pfu_normalize_path(path), c.result) << c.in;
    EXPECT_STREQ(path, c.out) << c.in;
  }
  char path[] = "a|b|c";
  pfu_denormalize_path(path, 3);
  EXPECT_STREQ(path, "a/b/c");
  // This call gets the '/' form left by the one before, so '/' is turned as well as '|'.
  pfu_denormalize_path(path, 4);
  EXPECT_STREQ(path, "a\\b\\c");
  pfu_denormalize_path(path, 5);
  EXPECT_STREQ(path, "a\\b\\c");
}

TEST(PfuPathBasics, CatPathJoinsWithOneSeparatorAndRefusesAnOverlongResult) {
  char out[PFU_PATH_SIZE];
  EXPECT_EQ(pfu_cat_path("a|", "b", out), 1);
  EXPECT_STREQ(out, "a|b");
  EXPECT_EQ(pfu_cat_path("", "b", out), 1);
  EXPECT_STREQ(out, "b");
  EXPECT_EQ(pfu_cat_path("a/", "", out), 1);
  EXPECT_STREQ(out, "a/");
  std::string two_hundred(200, 'x');
  MessageCapture messages;
  // 200 + 200 + 1 = 401 characters do not fit. The output becomes empty, so a caller who ignores
  // the 0 holds no cut path that could name something else.
  EXPECT_EQ(pfu_cat_path(two_hundred.c_str(), two_hundred.c_str(), out), 0);
  EXPECT_STREQ(out, "");
  EXPECT_TRUE(messages.saw("Overflow!"));
  // 127 + 127 + 1 = 255 still fits.
  std::string half(127, 'y');
  EXPECT_EQ(pfu_cat_path(half.c_str(), half.c_str(), out), 1);
  EXPECT_EQ(strlen(out), 255u);
}

TEST(PfuPathBasics, AbsolutePathsAndTheDriveRelativeForm) {
  char a[] = "|x|y", b[] = "c:/x", c[] = "x/y", d[] = "c:x";
  EXPECT_EQ(pfu_abs_path(a), 1);
  EXPECT_EQ(pfu_abs_path(b), 1);
  EXPECT_STREQ(b, "c:|x");
  EXPECT_EQ(pfu_abs_path(c), 0);
  MessageCapture messages;
  // A drive letter without a separator still counts as absolute; only the message tells the caller
  // that the form is not supported.
  EXPECT_EQ(pfu_abs_path(d), 1);
  EXPECT_TRUE(messages.saw("relative paths of the form 'd:rel_path' are not recognized."));
}

TEST(PfuPathBasics, MakeAbsPathJoinsTheCurrentDirectory) {
  char cwd[PFU_PATH_SIZE], out[PFU_PATH_SIZE];
  ASSERT_EQ(pfu_get_cwd(cwd), 1);
  EXPECT_EQ(pfu_abs_path(cwd), 1) << cwd;
  EXPECT_EQ(strchr(cwd, '\\'), nullptr);
  ASSERT_EQ(pfu_make_abs_path("sub/file.txt", out), 1);
  EXPECT_EQ(std::string(out), std::string(cwd) + "|sub|file.txt");
  // A path with its own drive is not joined to the current directory, only normalised.
  ASSERT_EQ(pfu_make_abs_path("d:\\other\\x", out), 1);
  EXPECT_STREQ(out, "d:|other|x");
}

TEST(PfuPathBasics, AnOverlongPathIsReportedAndBecomesEmpty) {
  char buffer[PFU_PATH_SIZE];
  MessageCapture messages;
  // 255 characters is the longest path that is copied; at 256 the result is 0 and the buffer is
  // empty.
  EXPECT_EQ(pfu_path_copy(buffer, std::string(255, 'a').c_str()), 1);
  EXPECT_EQ(strlen(buffer), 255u);
  EXPECT_FALSE(messages.saw("OVERFLOW."));
  EXPECT_EQ(pfu_path_copy(buffer, std::string(256, 'a').c_str()), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_TRUE(messages.saw("OVERFLOW."));
}

TEST(PfuStatus, TextsAndTheUndefinedCode) {
  EXPECT_STREQ(pfu_status_to_msg(1), "Success");
  EXPECT_STREQ(pfu_status_to_msg(11), "Path/Name Too Long");
  EXPECT_STREQ(pfu_status_to_msg(35), "Trans-Bomb Exploded");
  MessageCapture messages;
  EXPECT_STREQ(pfu_status_to_msg(36), "UNDEFINED STATUS");
  EXPECT_STREQ(pfu_status_to_msg(-1), "UNDEFINED STATUS");
  EXPECT_TRUE(messages.saw("pfu_status_to_msg"));
  EXPECT_EQ(pfu_unsupported(nullptr, nullptr), 16);
}

TEST(PfuStatus, ErrorNumbersAndWindowsCodesMapToStatuses) {
  struct Case {
    int number;
    PF_Status status;
  } errnos[] = {{1, 30}, {2, 5}, {13, 8}, {17, 7}, {20, 5}, {21, 25}, {36, 24}, {38, 11}, {39, 26}, {0, 4}, {42, 4}};
  // Several numbers may share a status, as 2 and 20 both give 5. Numbers without a mapping, here 0
  // and 42, give 4.
  for (const Case& c : errnos) {
    errno = c.number;
    EXPECT_EQ(pfu_errno_to_status(), c.status) << c.number;
  }
  Case windows[] = {{2, 5},  {3, 5},    {5, 8},     {80, 7},    {183, 7},   {112, 12},
                    {6, 21}, {206, 11}, {10048, 7}, {10061, 6}, {10060, 6}, {10054, 6}};
  // With errno at 0 the fallback answer is 4, which no row expects, so a Windows code that lost
  // its mapping fails the check.
  errno = 0;
  for (const Case& c : windows) {
    SetLastError((DWORD)c.number);
    EXPECT_EQ(pfu_os_failure_status(), c.status) << c.number;
  }
  // A code that tells nothing falls back to the error number; never 1 or 3.
  SetLastError(31);
  errno = 28;
  EXPECT_EQ(pfu_os_failure_status(), 12);
  errno = 0;
  EXPECT_EQ(pfu_os_failure_status(), 4);
}

}  // namespace
