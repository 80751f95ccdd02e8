// Location texts of drive and UNC names against Python's ntpath.normpath
// of the names' directory parts (pfafs_normpath_cases.inc, written by
// gen_pfafs_normpath_cases.py): ".." folds away with the element before
// it and stops at the drive's root or the share, "." vanishes, and every
// run of '/' and '\' is one '\'.
#include <string>

#include <gtest/gtest.h>

#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/tests/pfafs_test_support.h"

namespace {

struct NormpathCase {
  const char* name;
  const char* location;
};

const NormpathCase kCases[] = {
#include "runtime/fileaccess/tests/pfafs_normpath_cases.inc"
};

TEST(PfafsNormpath, LocationTextsAgreeWithNtpath) {
  PfaHandle h;
  for (const NormpathCase& c : kCases) {
    SCOPED_TRACE(c.name);
    int16_t count = 0;
    const int32_t type = pfafs_test_claim(h, c.name, &count);
    EXPECT_EQ(type, c.name[1] == ':' ? PfaStdFilesystem : PfaUNC);
    EXPECT_EQ(pfafs_test_string(h, PfaGetLocationString), c.location);
  }
}

// Where the location text departs from normpath by design (normpath's
// answer in the comment).
TEST(PfafsNormpath, NamedDepartures) {
  const struct {
    const char *name, *location;
  } cases[] = {
      // A directory keeps its trailing '\' for the file name that follows
      // ("c:\a").
      {"c:\\a\\f", "c:\\a\\"},
      // A word before ":/" is a host, not a relative name ("srv:\b").
      {"srv:/a/../b/f", "srv:/b\\"},
      // The slash forms name a host and a device ("\\\srv\d\x").
      {"/////srv///d/x/f", "\\\\srv\\d$\\x\\"},
      // A device word after '$' ("$dev\x").
      {"$dev/x/f:y", "dev:\\x\\"},
  };
  PfaHandle h;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int16_t count = 0;
    ASSERT_GT(pfafs_test_claim(h, c.name, &count), 0);
    EXPECT_EQ(pfafs_test_string(h, PfaGetLocationString), c.location);
  }
}

}  // namespace
