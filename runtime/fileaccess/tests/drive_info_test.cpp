// Drive records on emulated drives: the server and share of a network
// drive, the medium of a removable drive from its device's answer, the
// size classes, and the list of the drives that policy leaves visible.
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/fileutil/drives.h"
#include "runtime/fileaccess/winos/drive_info.h"
#include "runtime/memory/xarray/xarray.h"
#include "tests/support/temp_dir.h"
#include "emu/win32/files/path.h"
#include "emu/win32/registry/registry.h"
#include "emu/win32/files/volume.h"

namespace {

const char kPolicyKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer";

void set_no_drives(DWORD mask) {
  ASSERT_EQ(0, emu_registry_set_value(HKEY_CURRENT_USER, kPolicyKey, "NoDrives", REG_DWORD, &mask, sizeof mask));
}

class Drives : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(dir_.path().empty()); }
  void TearDown() override {
    for (char letter : mapped_) emu_drive_map(letter, nullptr);
  }
  // Maps the letter to the temporary folder with the given facts.
  void map(char letter, const emu_drive_facts& facts) {
    ASSERT_EQ(0, emu_drive_map(letter, dir_.path().c_str()));
    mapped_.push_back(letter);
    ASSERT_EQ(0, emu_drive_set_facts(letter, &facts));
  }
  static emu_drive_facts facts(UINT type, const char* file_system, const char* label) {
    emu_drive_facts f{};
    f.type = type;
    strcpy(f.file_system, file_system);
    strcpy(f.label, label);
    return f;
  }
  static emu_drive_facts removable(std::vector<DWORD> media, DWORD bytes = 0, BOOL no_device = FALSE) {
    emu_drive_facts f = facts(DRIVE_REMOVABLE, "FAT", "FLOPPY");
    for (size_t i = 0; i < media.size(); ++i) f.media_list[i] = media[i];
    f.media_count = static_cast<DWORD>(media.size());
    f.media_bytes = bytes;
    f.no_device = no_device;
    return f;
  }
  TempDir dir_;
  std::vector<char> mapped_;
};

TEST_F(Drives, NetworkDriveGivesServerAndShareOfItsConnection) {
  struct Case {
    const char* remote;
    const char* server;
    const char* share;
  } cases[] = {
      {R"(\\srv\data\sub)", "srv", R"(data\sub)"},
      {R"(\\srv\)", "srv", ""},
      {R"(\\srvonly)", "", ""},  // no '\' after the server: neither
      {R"(\\\x)", "", "x"},      // the two skipped characters do not count
      {R"(ab\)", "", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    emu_drive_facts f = facts(DRIVE_REMOTE, "NTFS", "NET");
    strcpy(f.remote_name, c.remote);
    map('N', f);
    drive_info info;
    memset(&info, 0x5A, sizeof info);
    ASSERT_EQ(0, get_drive_info('N', &info, 0)) << c.remote;
    EXPECT_STREQ(c.server, info.server) << c.remote;
    EXPECT_STREQ(c.share, info.share) << c.remote;
    // Without the full flag a network drive's names are not asked.
    EXPECT_STREQ("", info.volume_name);
    EXPECT_STREQ("", info.file_system);
    EXPECT_EQ('N', info.letter);
    EXPECT_EQ(4, info.drive_type);
    EXPECT_EQ(0, info.media_type);
    EXPECT_EQ(0, info.media_class);
    ASSERT_EQ(0, get_drive_info('N', &info, 1));
    EXPECT_STREQ("NET", info.volume_name);
    EXPECT_STREQ("NTFS", info.file_system);
  }
}

TEST_F(Drives, RemovableDriveTakesTheMediumItsDeviceLists) {
  struct Case {
    std::vector<DWORD> media;
    DWORD bytes;  // what the device reports; 0: what it wrote
    int32_t media_type;
    int32_t media_class;
  } cases[] = {
      {{5, 2}, 0, 2, 3},   // a later common format replaces a low-density one
      {{5, 14}, 0, 5, 3},  // low-density formats: the first stays
      {{14, 5}, 0, 14, 3},
      {{2, 6}, 0, 6, 5},     // common formats: the last one
      {{5, 3, 2}, 0, 3, 3},  // a high-density format ends the walk
      {{12, 11, 0, 23}, 0, 11, -1},
      {{}, 0, 11, -1},
      {{22}, 0, 22, 8},
      {{5, 2}, 47, 5, 3},  // part of a record: only the whole one is read
      {{5, 2}, 23, 11, -1},
      {{5, 2}, 100000, 2, 3},  // more than the buffer: only the buffer is read
  };
  for (const Case& c : cases) {
    map('A', removable(c.media, c.bytes));
    EXPECT_EQ(c.media_type, get_drive_media_type('A')) << c.media.size() << " records, " << c.bytes << " bytes";
    drive_info info;
    ASSERT_EQ(0, get_drive_info('A', &info, 1));
    EXPECT_EQ(c.media_type, info.media_type);
    EXPECT_EQ(c.media_class, info.media_class);
    EXPECT_EQ(2, info.drive_type);
    // A removable drive never reports its label, even when asked.
    EXPECT_STREQ("", info.volume_name);
    EXPECT_STREQ("FAT", info.file_system);
  }
}

TEST_F(Drives, UnopenableDeviceLeavesTheMediumAtItsDefault) {
  map('B', removable({2}, 0, TRUE));
  drive_info info;
  ASSERT_EQ(0, get_drive_info('B', &info, 0));
  EXPECT_EQ(11, info.media_type);
  EXPECT_EQ(-1, info.media_class);
  EXPECT_STREQ("", info.file_system);  // not asked of a removable drive without the full flag
}

TEST_F(Drives, FixedDriveAndMissingDrive) {
  map('F', facts(DRIVE_FIXED, "NTFS", "DATA"));
  drive_info info;
  ASSERT_EQ(0, get_drive_info('F', &info, 0));
  EXPECT_STREQ("DATA", info.volume_name);
  EXPECT_STREQ("NTFS", info.file_system);
  EXPECT_EQ(3, info.drive_type);
  EXPECT_EQ(0, get_drive_media_type('F'));
  memset(&info, 0x5A, sizeof info);
  EXPECT_EQ(4, get_drive_info('Q', &info, 1));
  EXPECT_EQ(0, info.letter);
  EXPECT_EQ(0, info.drive_type);
  EXPECT_STREQ("", info.volume_name);
}

TEST(MediaTypeClass, DiskettesBySizeTheRestMinusOne) {
  const int32_t expected[] = {-1, 5, 3, 3, 3, 3, 5, 5, 5, 5, 5, -1, -1, 3, 3, 5, 5, 3, 3, 5, 3, 3, 8, -1};
  for (int32_t code = 0; code < 24; ++code) EXPECT_EQ(expected[code], media_type_class(code)) << code;
  EXPECT_EQ(-1, media_type_class(-1));
}

TEST_F(Drives, ListLeavesOutHiddenDrivesAndAppends) {
  map('M', facts(DRIVE_FIXED, "NTFS", "M"));
  auto letters = [](drive_info* records) {
    std::string out;
    for (int32_t i = 0; i < xar_count(&records); ++i) out += records[i].letter;
    return out;
  };
  auto* records = static_cast<drive_info*>(xar_alloc_global(0, sizeof(drive_info), 4));
  set_no_drives(0x4);  // C (the Linux root by default) hidden
  const int32_t once = list_drives(&records);
  const std::string listed = letters(records);
  EXPECT_EQ(std::string::npos, listed.find('C'));
  EXPECT_NE(std::string::npos, listed.find('M'));
  EXPECT_EQ(2 * once, list_drives(&records));
  EXPECT_EQ(listed + listed, letters(records));
  set_no_drives(0);
  const int32_t before = xar_count(&records);
  EXPECT_EQ(before + once + 1, list_drives(&records));  // C is back
  EXPECT_EQ('C', records[before].letter);
  xar_free(&records);
}

}  // namespace
