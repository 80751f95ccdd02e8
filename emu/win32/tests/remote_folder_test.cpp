// Folders on a network file system: another machine's changes reach no
// inotify watch and its server's clock stamps the status times, so neither
// a folder's names nor files' stored attributes are kept there. A test
// declares the device of a temporary folder remote, through the same
// question the lookups and listings ask; a local folder keeps both.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "emu/win32/files/folder_spellings.h"
#include "emu/win32/files/remote_devices_internal.h"
#include "emu/win32/files/stored_records_internal.h"
#include "emu/win32/win32.h"
#include "tests/support/temp_dir.h"

namespace {

// Drive R: on a folder large enough to be kept, on a device declared remote
// or left local (the parameter: remote).
class RemoteFolder : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp_.mkdir("box"));
    for (int i = 0; i < EMU_FOLDER_SPELLINGS_KEPT_FROM + 8; ++i)
      ASSERT_TRUE(tmp_.touch("box/filler" + std::to_string(i)));
    struct stat st;
    ASSERT_EQ(stat(box().c_str(), &st), 0);
    dev_ = st.st_dev;
    if (GetParam()) emu_declare_remote_device(dev_, TRUE);
    ASSERT_EQ(emu_drive_map('R', box().c_str()), 0);
  }
  void TearDown() override {
    emu_drive_map('R', nullptr);
    emu_declare_remote_device(dev_, FALSE);
  }
  std::string box() const { return tmp_ / "box"; }
  // The Linux name of a name on R:, the folder's path cut off.
  std::string Linux(const char* name) const {
    char out[4096];
    if (emu_path_to_linux(name, out, sizeof out) != 0) return "(error)";
    return std::string(out).substr(box().size());
  }

  TempDir tmp_;
  dev_t dev_ = 0;
};

TEST_P(RemoteFolder, TheDeviceAnswersAsDeclared) {
  EXPECT_EQ(emu_device_is_remote(dev_, box().c_str()), GetParam() ? TRUE : FALSE);
}

// A name not found, then made behind the stand-in's back, is found; a
// create of another spelling opens it and makes no second file.
TEST_P(RemoteFolder, NamesMadeBehindOurBackAreFoundAndNotDoubled) {
  const size_t kept_before = emu_folder_spellings_kept();
  EXPECT_EQ(Linux("R:\\b.prt"), "/b.prt") << "not there yet";
  EXPECT_EQ(Linux("R:\\b.prt"), "/b.prt") << "asked twice";
  EXPECT_EQ(emu_folder_spellings_kept() > kept_before, !GetParam()) << "only a local folder is kept";
  ASSERT_TRUE(tmp_.write("box/B.PRT", "theirs"));
  EXPECT_EQ(Linux("R:\\b.prt"), "/B.PRT");
  HANDLE h =
      CreateFileW(u"R:\\b.prt", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  char bytes[8] = {};
  DWORD got = 0;
  EXPECT_TRUE(ReadFile(h, bytes, sizeof bytes, &got, nullptr));
  EXPECT_EQ(std::string(bytes, got), "theirs");
  CloseHandle(h);
  EXPECT_NE(access((box() + "/B.PRT").c_str(), F_OK), -1);
  EXPECT_EQ(access((box() + "/b.prt").c_str(), F_OK), -1) << "no second spelling";
}

// Listings read the stored bits of every file again on a remote folder;
// a local one takes them from the record an earlier listing kept.
TEST_P(RemoteFolder, StoredAttributesAreReadAgain) {
  if (setxattr(box().c_str(), "user.emu.probe", "1", 1, 0) != 0) GTEST_SKIP() << "no user extended attributes";
  removexattr(box().c_str(), "user.emu.probe");
  struct MarginBack {
    int64_t margin = emu_stored_record_margin_set(0);
    ~MarginBack() { emu_stored_record_margin_set(margin); }
  } margin_back;
  ASSERT_TRUE(SetFileAttributesW(u"R:\\filler0", FILE_ATTRIBUTE_HIDDEN));
  auto listed = [] {
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW(u"R:\\filler0", &found);
    if (h == INVALID_HANDLE_VALUE) return DWORD{0};
    FindClose(h);
    return found.dwFileAttributes;
  };
  EXPECT_EQ(listed(), static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN));
  const uint64_t uses = emu_stored_record_uses();
  EXPECT_EQ(listed(), static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN));
  EXPECT_EQ(emu_stored_record_uses() > uses, !GetParam()) << "a record stands in only on a local folder";
}

INSTANTIATE_TEST_SUITE_P(Devices, RemoteFolder, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& remote) {
  return remote.param ? "Remote" : "Local";
});

}  // namespace
