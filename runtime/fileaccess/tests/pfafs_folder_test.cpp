// Folders and parents of the Windows location on real directories: D: and
// E: mapped to temporary directories and a network root holding
// \\srv\share.
#include <stdlib.h>
#include <string.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/winfs/pfafs.h"
#include "runtime/fileaccess/tests/pfafs_test_support.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "tests/support/temp_dir.h"
#include "emu/win32/files/path.h"

namespace {

namespace fs = std::filesystem;

class PfafsDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    root = dir_.path();
    fs::create_directories(root / "d" / "sub" / "deeper");
    fs::create_directories(root / "e" / "x");
    fs::create_directories(root / "net" / "srv" / "share" / "dir");
    std::ofstream(root / "d" / "file.txt") << "x";
    ASSERT_EQ(emu_drive_map('D', (root / "d").c_str()), 0);
    ASSERT_EQ(emu_drive_map('E', (root / "e").c_str()), 0);
    ASSERT_EQ(emu_set_network_root((root / "net").c_str()), 0);
  }
  void TearDown() override {
    emu_drive_map('D', nullptr);
    emu_drive_map('E', nullptr);
    emu_set_network_root(nullptr);
  }
  // The handle of a name as the parser leaves it: the claimed location,
  // then the rest as the base name.
  void parse(pfa* h, const char* name) {
    int16_t count = 0;
    ASSERT_GT(pfafs_test_claim(h, name, &count), 0) << name;
    ASSERT_EQ(pfa_put_component(h, PFA_COMP_NAME, name + count), 0);
  }
  TempDir dir_{"pfafs_disk"};
  fs::path root;
};

TEST_F(PfafsDisk, FileSystemFoldersAreExistingDirectories) {
  {
    // The folder test asks the disk for the name without its host.
    PfaHandle probe;
    parse(probe, "d:\\sub");
    char name[PFA_NAME_SIZE];
    pfa_get_file_name_mixed_case(probe, PFA_NAME_DEVICE | PFA_NAME_PATH | PFA_NAME_BASE, name, pfa_case_rule(probe));
    if (strncmp(name, "d:", 2) != 0) GTEST_SKIP() << "the file name does not hold its drive yet: " << name;
  }
  const struct {
    const char* name;
    int32_t answer;
  } cases[] = {
      {"d:\\sub", PFA_E_EXIST},
      {"D:\\SUB", PFA_E_EXIST},  // the disk ignores case
      {"d:\\sub\\", PFA_E_EXIST},
      {"d:\\sub\\deeper", PFA_E_EXIST},
      {"d:/sub/deeper/", PFA_E_EXIST},
      {"d:\\", PFA_E_EXIST},
      {"d:\\sub\\..\\sub", PFA_E_EXIST},
      {"e:\\x", PFA_E_EXIST},
      {"d:\\x", 0},         // E: has x, D: has not
      {"d:\\file.txt", 0},  // a file
      {"d:\\missing", 0},
      {"d:\\missing\\sub", 0},
      {"q:\\sub", 0},  // a drive that is not mapped
  };
  PfaHandle h;
  for (const auto& c : cases) {
    parse(h, c.name);
    EXPECT_EQ(pfaloc_call_F(h, PfaIsFolder), c.answer) << c.name;
  }
}

TEST_F(PfafsDisk, UncFoldersAreSharesAndTheirDirectories) {
  PfaHandle h;
  parse(h, "\\\\srv\\share\\dir");
  char full[PFA_NAME_SIZE];
  ASSERT_EQ(pfa_get_full_name(h, full), 0);
  EXPECT_EQ(pfaloc_call_F(h, PfaIsFolder), PFA_E_EXIST) << full;
  parse(h, "\\\\srv\\share\\nothing");
  EXPECT_EQ(pfaloc_call_F(h, PfaIsFolder), 0);
  parse(h, "\\\\srv\\share");
  EXPECT_EQ(pfaloc_call_F(h, PfaIsFolder), PFA_E_EXIST);
  parse(h, "\\\\other\\share\\dir");
  EXPECT_EQ(pfaloc_call_F(h, PfaIsFolder), 0);
  // A server that is not there is no folder; the network root always is.
  parse(h, "\\\\other");
  EXPECT_EQ(pfaloc_call_F(h, PfaIsFolder), 0);
  parse(h, "\\\\");
  EXPECT_EQ(pfaloc_call_F(h, PfaIsFolder), PFA_E_EXIST);
}

TEST(PfafsParent, DrivesHaveTheDriveListAboveThem) {
  PfaHandle h, parent;
  const struct {
    const char* name;
    int32_t answer;
  } cases[] = {
      {"c:\\", 0},
      {"d:", 0},  // at a drive's root
      {"c:\\dir\\", 1},
      {"d:x\\", 1},
      {"x\\", 1},                         // not at a root
      {"pfafs:drives", PFA_E_ROOT_DIR},   // the drive list has no parent
      {"/////srv///c/", PFA_E_ROOT_DIR},  // nor has a host's drive
      {"srv:/", PFA_E_ROOT_DIR},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(pfafs_test_claim(h, c.name, nullptr), PfaStdFilesystem);
    pfa_put_component(parent, PFA_COMP_NAME, "left over");
    EXPECT_EQ(pfaloc_call_FF(h, PfaMakeParent, parent), c.answer);
    if (c.answer != 0) continue;
    EXPECT_EQ(parent->obj_type, PFA_OBJ_DIR);
    EXPECT_EQ(parent->loc_type, PfaStdFilesystem);
    EXPECT_EQ(pfafs_test_component(parent, PFA_COMP_NAME), "");
    EXPECT_EQ(pfafs_test_string(parent, PfaGetLocationString), "pfafs:drives");
    EXPECT_EQ(pfaloc_call_FF(parent, PfaMakeParent, h), PFA_E_ROOT_DIR);
  }
}

TEST(PfafsParent, SharesHaveTheirServerAndServersTheNetworkRoot) {
  PfaHandle h, parent;
  ASSERT_EQ(pfafs_test_claim(h, "//srv/share", nullptr), PfaUNC);
  ASSERT_EQ(pfaloc_call_FF(h, PfaMakeParent, parent), 0);
  EXPECT_EQ(pfafs_test_component(parent, PFA_COMP_LOC1), "//srv");
  EXPECT_EQ(pfafs_test_component(parent, PFA_COMP_LOC2), "");
  EXPECT_EQ(pfafs_test_component(parent, PFA_COMP_LOC3), "");
  EXPECT_EQ(pfafs_test_string(parent, PfaGetLocationString), "\\\\srv");
  // The server's parent is "//", in place.
  ASSERT_EQ(pfaloc_call_FF(parent, PfaMakeParent, parent), 0);
  EXPECT_EQ(pfafs_test_component(parent, PFA_COMP_LOC1), "//");
  EXPECT_EQ(pfafs_test_string(parent, PfaGetLocationString), "\\\\");
  EXPECT_EQ(pfaloc_call_FF(parent, PfaMakeParent, h), PFA_E_ROOT_DIR);
  ASSERT_EQ(pfafs_test_claim(h, "//srv", nullptr), PfaUNC);
  ASSERT_EQ(pfaloc_call_FF(h, PfaMakeParent, parent), 0);
  EXPECT_EQ(pfafs_test_component(parent, PFA_COMP_LOC1), "//");
  int16_t count = 0;
  ASSERT_EQ(pfafs_test_claim(h, "//srv/share/dir/f", &count), PfaUNC);
  EXPECT_EQ(pfaloc_call_FF(h, PfaMakeParent, parent), 1);
}

TEST(PfafsParent, UncPathsDisallowTheDirectoryCache) {
  PfaHandle h;
  int16_t count = 0;
  ASSERT_EQ(pfafs_test_claim(h, "//srv/share/dir/f", &count), PfaUNC);
  EXPECT_EQ(pfaloc_call_F(h, PfaLocDisallowsCDX), 1);
  ASSERT_EQ(pfafs_test_claim(h, "//srv", &count), PfaUNC);
  EXPECT_EQ(pfaloc_call_F(h, PfaLocDisallowsCDX), 0);
  ASSERT_EQ(pfafs_test_claim(h, "c:\\x\\f", &count), PfaStdFilesystem);
  EXPECT_EQ(pfaloc_call_F(h, PfaLocDisallowsCDX), -1);  // the file system has no such method
}

}  // namespace
