// What a volume is noted to refuse: a limit of its driver, learned from a
// call on the caller's own entry on a volume whose type may have it, never
// from another user's entry (a refusal there may be its owner's rule) and
// never on a type that has it all (there a refusal is a user's rule or a
// test's). The seam makes the refusals; the volume's type is the test's.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "emu/win32/core/fs_refusals.h"
#include "emu/win32/win32.h"
#include "tests/support/as_nobody.h"
#include "tests/support/seam_scopes.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr uint32_t kNfs = 0x6969u, kExt4 = 0xEF53u;

struct Case {
  const char* what;
  uint32_t type;
  bool others_file;
  unsigned noted;  // what the volume is then noted to refuse
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.what; }

class VolumeRefusals : public ::testing::TestWithParam<Case> {};

TEST_P(VolumeRefusals, AreLearnedOnlyOfTheCallersOwnEntriesOnATypeThatMayHaveThem) {
  const Case& c = GetParam();
  if (c.others_file && geteuid() != 0) GTEST_SKIP() << "needs root to give a file away";
  TempDir tmp;
  ASSERT_TRUE(tmp.write("a", "bytes"));
  if (c.others_file) ASSERT_TRUE(give_to_nobody(tmp / "a"));
  struct stat st;
  ASSERT_EQ(stat(tmp.path().c_str(), &st), 0);
  const VolumeOfType as(st.st_dev, c.type);
  const std::u16string from = u"c:" + std::u16string(tmp.path().begin(), tmp.path().end()) + u"\\a";
  const std::u16string to = from.substr(0, from.size() - 1) + u"b";
  {
    const WithoutLinks seam;
    ASSERT_TRUE(MoveFileExW(from.c_str(), to.c_str(), 0)) << GetLastError();
  }
  EXPECT_EQ(tmp.read("b"), "bytes");
  unsigned noted = 0;
  for (unsigned bit : {EMU_FS_NO_LINKS, EMU_FS_NO_RENAME_FLAGS, EMU_FS_NO_FOLDER_OVER})
    if (emu_fs_refuses(st.st_dev, bit)) noted |= bit;
  EXPECT_EQ(noted, c.noted);
}

INSTANTIATE_TEST_SUITE_P(Cases, VolumeRefusals,
                         ::testing::Values(Case{"OwnFileOnNfs", kNfs, false, EMU_FS_NO_LINKS | EMU_FS_NO_RENAME_FLAGS},
                                           Case{"OthersFileOnNfs", kNfs, true, EMU_FS_NO_RENAME_FLAGS},
                                           Case{"OwnFileOnExt4", kExt4, false, 0u}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.what); });

}  // namespace
