// The versioned opener loses nothing: the plain file stands in for version
// 1 only where name.1 does not exist, and past the last version no next
// one is written. Each case runs as an unprivileged user (permission bits
// bind it) and compares every file of the folder, bytes included.
#include <stdio.h>
#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/fileutil/files/versions.h"
#include "tests/support/as_nobody.h"
#include "tests/support/temp_dir.h"
#include "emu/win32/files/path.h"

namespace {

// Files by their name in the folder, and their bytes.
using VwFiles = std::map<std::string, std::string>;

struct VwFile {
  const char* name;
  const char* bytes;
  mode_t mode;
};

// What the opener gave: "(not open)", "written" after writing "new", or
// the bytes it read.
std::string vw_open(const char16_t* name, int32_t version, const char* mode) {
  FILE* stream = pro_spg_fopen(name, version, mode);
  if (stream == nullptr) return "(not open)";
  std::string seen = "written";
  if (mode[0] == 'w') {
    fputs("new", stream);
  } else {
    seen.clear();
    for (int c; (c = fgetc(stream)) != EOF;) seen += static_cast<char>(c);
  }
  fclose(stream);
  return seen;
}

TEST(VersionedWrite, ThePlainFileAndTheLastVersionAreKept) {
  struct Row {
    const char* what;
    std::vector<VwFile> before;
    mode_t folder_mode;
    const char16_t* name;
    int32_t version;
    const char* mode;
    const char* result;
    VwFiles after;
  } rows[] = {
      {"a read-only version 1 keeps the plain file",
       {{"n.prt", "plain", 0644}, {"n.prt.1", "one", 0444}},
       0755,
       u"W:\\n.prt",
       1,
       "w",
       "(not open)",
       {{"n.prt", "plain"}, {"n.prt.1", "one"}}},
      {"version 1 is made beside the plain file",
       {{"n.prt", "plain", 0644}},
       0755,
       u"W:\\n.prt",
       1,
       "w",
       "written",
       {{"n.prt", "plain"}, {"n.prt.1", "new"}}},
      {"the plain file stands in where no version 1 exists or can be made",
       {{"n.prt", "plain", 0644}},
       0555,
       u"W:\\n.prt",
       1,
       "w",
       "written",
       {{"n.prt", "new"}}},
      {"an unreadable version 1 is not read as the plain file",
       {{"n.prt", "plain", 0644}, {"n.prt.1", "one", 0}},
       0755,
       u"W:\\n.prt",
       1,
       "r",
       "(not open)",
       {{"n.prt", "plain"}, {"n.prt.1", "one"}}},
      {"a missing version 1 is read as the plain file",
       {{"n.prt", "plain", 0644}},
       0755,
       u"W:\\n.prt",
       1,
       "r",
       "plain",
       {{"n.prt", "plain"}}},
      {"no next version after the last",
       {{"y.prt.32767", "last", 0644}},
       0755,
       u"W:\\y.prt",
       0,
       "w",
       "(not open)",
       {{"y.prt.32767", "last"}}},
      {"the last version is the next one",
       {{"y.prt.32766", "prev", 0644}},
       0755,
       u"W:\\y.prt",
       0,
       "w",
       "written",
       {{"y.prt.32766", "prev"}, {"y.prt.32767", "new"}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    TempDir dir;
    ASSERT_TRUE(give_to_nobody(dir.path()));
    for (const VwFile& file : row.before) {
      ASSERT_TRUE(dir.touch(file.name, file.mode, file.bytes));
      ASSERT_TRUE(give_to_nobody(dir / file.name));
    }
    ASSERT_EQ(chmod(dir.path().c_str(), row.folder_mode), 0);
    ASSERT_EQ(emu_drive_map('W', dir.path().c_str()), 0);
    std::string seen;
    const ::testing::AssertionResult ran =
        run_as_nobody([&] { return vw_open(row.name, row.version, row.mode); }, &seen);
    emu_drive_map('W', nullptr);
    chmod(dir.path().c_str(), 0755);
    ASSERT_TRUE(ran);
    EXPECT_EQ(seen, row.result);
    EXPECT_EQ(TreeContents(dir.path()), row.after);
  }
}

}  // namespace
