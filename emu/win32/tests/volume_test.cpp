// Drives: the facts of the drive table, drive types of roots, the free
// space against statvfs, the mask of logical drives.
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "emu/win32/win32.h"

namespace {

// Each test gets a fresh folder as drive T: and a network root in which net/srv/share answers as
// \\srv\share. The drive table, network root and current directory belong to the process, not to
// the fixture, so TearDown must undo them for the tests that follow.
class Volume : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(tmp.path().empty());
    ASSERT_TRUE(tmp.mkdir("sub"));
    ASSERT_TRUE(tmp.touch("file"));
    ASSERT_TRUE(tmp.mkdir("net"));
    ASSERT_TRUE(tmp.mkdir("net/srv"));
    ASSERT_TRUE(tmp.mkdir("net/srv/share"));
    ASSERT_EQ(emu_drive_map('T', tmp.path().c_str()), 0);
    ASSERT_EQ(emu_set_network_root((tmp / "net").c_str()), 0);
  }
  void TearDown() override {
    // The current directory may be on T: or the share, so it moves to C: before those are taken
    // away. The folder itself goes later, with the tmp member, when nothing is mapped to it.
    SetCurrentDirectoryA("C:\\");
    emu_drive_map('T', nullptr);
    // Only some tests map U:, but it is dropped after each, as others expect it to be unmapped.
    emu_drive_map('U', nullptr);
    emu_set_network_root(nullptr);
  }
  TempDir tmp;
};

TEST_F(Volume, FactsStartAsAFixedNtfsDriveAndFollowTheMapping) {
  emu_drive_facts facts;
  // The drive was mapped as T, so the lower-case letter must find the same entry.
  ASSERT_EQ(emu_drive_get_facts('t', &facts), 0);
  EXPECT_EQ(facts.type, DRIVE_FIXED);
  EXPECT_STREQ(facts.file_system, "NTFS");
  EXPECT_STREQ(facts.label, "");
  EXPECT_STREQ(facts.remote_name, "");
  EXPECT_EQ(facts.media_type, 12u);

  emu_drive_facts remote = {};
  remote.type = DRIVE_REMOTE;
  memset(remote.file_system, 'x', sizeof remote.file_system);  // not terminated: cut to the field
  strcpy(remote.remote_name, "\\\\srv\\data\\sub");
  remote.serial = 0x1234;
  ASSERT_EQ(emu_drive_set_facts('T', &remote), 0);
  ASSERT_EQ(emu_drive_get_facts('T', &facts), 0);
  EXPECT_EQ(facts.type, DRIVE_REMOTE);
  // Of the characters that filled the whole field, 31 are left and the last place holds the
  // terminator.
  EXPECT_EQ(std::string(facts.file_system), std::string(31, 'x'));
  EXPECT_STREQ(facts.remote_name, "\\\\srv\\data\\sub");
  EXPECT_EQ(facts.serial, 0x1234u);
  EXPECT_EQ(GetDriveTypeA("T:\\"), DRIVE_REMOTE);

  // Drive types end at DRIVE_RAMDISK, which is 6, so 7 is the first value above them.
  remote.type = 7;
  EXPECT_EQ(emu_drive_set_facts('T', &remote), static_cast<int>(ERROR_INVALID_PARAMETER));
  // The facts passed here were read back from T: and are valid, so the refusals come from the
  // drive: U is a letter with no mapping, 1 is no drive letter at all.
  EXPECT_EQ(emu_drive_set_facts('U', &facts), static_cast<int>(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(emu_drive_get_facts('U', &facts), static_cast<int>(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(emu_drive_set_facts('1', &facts), static_cast<int>(ERROR_INVALID_PARAMETER));
  // Mapping the drive again gives it the defaults back.
  ASSERT_EQ(emu_drive_map('T', tmp.path().c_str()), 0);
  ASSERT_EQ(emu_drive_get_facts('T', &facts), 0);
  EXPECT_EQ(facts.type, DRIVE_FIXED);
}

TEST_F(Volume, DriveTypesOfRoots) {
  emu_drive_facts facts;
  // The facts are set as a whole, so they are read first and only the type is changed.
  ASSERT_EQ(emu_drive_get_facts('T', &facts), 0);
  facts.type = DRIVE_CDROM;
  ASSERT_EQ(emu_drive_set_facts('T', &facts), 0);
  // A root may lack its final separator, but a folder below it is no root even though it exists. A
  // share must exist under the network root, and a server without a share is not enough. The empty
  // string is not taken as null: it has no root.
  const struct {
    const char* root;
    UINT type;
  } cases[] = {
      {"T:\\", DRIVE_CDROM},
      {"t:", DRIVE_CDROM},
      {"T:/", DRIVE_CDROM},
      {"C:\\", DRIVE_FIXED},
      {"T:\\sub", DRIVE_NO_ROOT_DIR},
      {"T:\\sub\\", DRIVE_NO_ROOT_DIR},
      {"Q:\\", DRIVE_NO_ROOT_DIR},
      {"", DRIVE_NO_ROOT_DIR},
      {"\\\\srv\\share\\", DRIVE_REMOTE},
      {"\\\\srv\\share", DRIVE_REMOTE},
      {"\\\\srv\\none\\", DRIVE_NO_ROOT_DIR},
      {"\\\\srv\\", DRIVE_NO_ROOT_DIR},
  };
  for (const auto& c : cases) EXPECT_EQ(GetDriveTypeA(c.root), c.type) << c.root;
  EXPECT_EQ(GetDriveTypeW(u"T:\\"), DRIVE_CDROM);
  // Null: the current drive, or the current share.
  ASSERT_TRUE(SetCurrentDirectoryA("T:\\sub"));
  // The current directory is T:\sub, which is no root when named outright; with null the answer is
  // that of the drive it lies on.
  EXPECT_EQ(GetDriveTypeA(nullptr), DRIVE_CDROM);
  ASSERT_TRUE(SetCurrentDirectoryA("\\\\srv\\share"));
  EXPECT_EQ(GetDriveTypeW(nullptr), DRIVE_REMOTE);
  // A drive whose directory is gone has no root.
  ASSERT_TRUE(tmp.mkdir("gone"));
  ASSERT_EQ(emu_drive_map('U', (tmp / "gone").c_str()), 0);
  EXPECT_EQ(GetDriveTypeA("U:\\"), DRIVE_FIXED);
  // The folder is removed behind the drive table's back and U: stays mapped, so the answer has to
  // come from looking at the folder, not from the table alone.
  ASSERT_EQ(rmdir((tmp / "gone").c_str()), 0);
  EXPECT_EQ(GetDriveTypeA("U:\\"), DRIVE_NO_ROOT_DIR);
}

TEST_F(Volume, FreeSpaceAgreesWithStatvfs) {
  // Unlike the drive type, free space is also answered for a folder below the root, with either
  // separator and either case.
  for (const char* root : {"T:\\", "T:", "T:\\sub", "t:/sub/"}) {
    // Other programs write meanwhile: the free count lies between statvfs's
    // just before it and just after it. A writer that takes space and gives
    // it back inside that moment moves the count out and back, so a few
    // tries; a wrong count misses every one.
    struct statvfs before, after;
    DWORD sectors = 0, bytes = 0, free_clusters = 0, total = 0;
    bool between = false;
    for (int i = 0; i < 5 && !between; ++i) {
      ASSERT_EQ(statvfs(tmp.path().c_str(), &before), 0);
      ASSERT_TRUE(GetDiskFreeSpaceA(root, &sectors, &bytes, &free_clusters, &total)) << root;
      ASSERT_EQ(statvfs(tmp.path().c_str(), &after), 0);
      // The call returns 32-bit counts while statvfs may give more: 5,000,000,000 free blocks must
      // be reported as 4,294,967,295, so both bounds are cut the same way.
      const uint64_t low = std::min<uint64_t>(std::min(before.f_bavail, after.f_bavail), 0xFFFFFFFFu);
      const uint64_t high = std::min<uint64_t>(std::max(before.f_bavail, after.f_bavail), 0xFFFFFFFFu);
      between = low <= free_clusters && free_clusters <= high;
    }
    EXPECT_TRUE(between) << root << ": " << free_clusters << " free, statvfs " << before.f_bavail << " before and "
                         << after.f_bavail << " after";
    EXPECT_EQ(bytes, 512u);
    // A cluster is one statvfs fragment: with 4096 bytes to a fragment, 8 sectors of 512 are
    // expected.
    EXPECT_EQ(static_cast<uint64_t>(sectors) * bytes, before.f_frsize);
    EXPECT_EQ(total, std::min<uint64_t>(before.f_blocks, 0xFFFFFFFFu));
  }
  DWORD sectors = 0;
  ASSERT_TRUE(SetCurrentDirectoryA("T:\\sub"));
  // A null root stands for the current directory, which is why it is set to T:\sub just before.
  EXPECT_TRUE(GetDiskFreeSpaceW(nullptr, &sectors, nullptr, nullptr, nullptr));  // any output may be left out
  EXPECT_GT(sectors, 0u);
  // A missing folder and an unmapped drive give the same error, while a file where a folder is
  // needed has its own.
  const struct {
    const char* root;
    DWORD error;
  } failures[] = {
      {"T:\\missing", ERROR_PATH_NOT_FOUND},
      {"T:\\x\\missing", ERROR_PATH_NOT_FOUND},
      {"T:\\file", ERROR_DIRECTORY},
      {"Q:\\", ERROR_PATH_NOT_FOUND},
  };
  for (const auto& f : failures) {
    EXPECT_FALSE(GetDiskFreeSpaceA(f.root, &sectors, nullptr, nullptr, nullptr)) << f.root;
    EXPECT_EQ(GetLastError(), f.error) << f.root;
  }
}

TEST_F(Volume, LogicalDrivesAreTheMappedOnes) {
  const DWORD mask = GetLogicalDrives();
  // Bit 0 is A:, so C: is bit 2, T: bit 19 and U: bit 20.
  EXPECT_EQ(mask & (1u << ('C' - 'A')), 1u << ('C' - 'A'));
  EXPECT_EQ(mask & (1u << ('T' - 'A')), 1u << ('T' - 'A'));
  EXPECT_EQ(mask & (1u << ('U' - 'A')), 0u);
  ASSERT_EQ(emu_drive_map('U', tmp.path().c_str()), 0);
  // Compared with the earlier mask, so drives mapped besides C: and T: do no harm, yet mapping U:
  // may change no bit but its own.
  EXPECT_EQ(GetLogicalDrives(), mask | (1u << ('U' - 'A')));
}

}  // namespace
