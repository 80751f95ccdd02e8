// Private files: made new and opened, never over an existing file, the
// opener's status passed through, and no file left behind when it cannot
// be made private; on a temporary drive N:.
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "emu/win32/files/path.h"
#include "tests/support/temp_dir.h"
#include "runtime/encoding/tables/encoding_table.h"
#include "runtime/fileaccess/record/pfa.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/streams/pfa_open.h"
#include "runtime/fileaccess/streams/pfa_print.h"
#include "runtime/fileaccess/names/pfafs_props.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/listing/pfa_listing.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/fileaccess/objects/pfa_ops.h"
#include "runtime/fileaccess/versions/pfa_version.h"

namespace {

class PfaPrivateFile : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(emu_drive_map('N', dir_.path().c_str()), 0); }
  void TearDown() override { emu_drive_map('N', nullptr); }
  std::string read(const std::string& rel) {
    std::ifstream in(dir_ / rel, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  bool exists(const std::string& rel) {
    struct stat st;
    return stat((dir_ / rel).c_str(), &st) == 0;
  }
  TempDir dir_;
};

TEST_F(PfaPrivateFile, MadeNewAndOpenKeepingTheHandlesEncoding) {
  pfa* h = pfa_new_from_name("N:\\script.bat");
  ASSERT_NE(h, nullptr);
  h->encoding = BTK_ENC_UTF16LE;
  ASSERT_EQ(pfa_create_private_file(h, "w"), PFA_E_NO_ERROR);
  EXPECT_TRUE(pfa_is_open(h));
  EXPECT_EQ(pfa_fprintf(h, "ab"), PFA_E_NO_ERROR);
  EXPECT_EQ(pfa_close(h), PFA_E_NO_ERROR);
  EXPECT_NE(read("script.bat").find(std::string("a\0b\0", 4)), std::string::npos) << "written as the handle says";
  EXPECT_EQ(pfa_access(h, 2), 1) << "the owner may write it";
  pfa_free_pro_file(&h);
}

TEST_F(PfaPrivateFile, RefusedWithoutTouchingWhatIsThere) {
  std::ofstream(dir_ / "kept.txt") << "old";
  struct Case {
    const char* name;
    const char* mode;
    int32_t status;
  } cases[] = {
      {"N:\\kept.txt", "w", PFA_E_EXIST},
      // Another spelling of the same file on a case-free drive.
      {"N:\\KEPT.TXT", "w", PFA_E_EXIST},
      {"N:\\kept.txt", nullptr, PFA_E_NOT_VALID},
  };
  for (const Case& c : cases) {
    pfa* h = pfa_new_from_name(c.name);
    ASSERT_NE(h, nullptr) << c.name;
    EXPECT_EQ(pfa_create_private_file(h, c.mode), c.status) << c.name;
    EXPECT_FALSE(pfa_is_open(h)) << c.name;
    pfa_free_pro_file(&h);
  }
  EXPECT_EQ(read("kept.txt"), "old");
  EXPECT_EQ(pfa_create_private_file(nullptr, "w"), PFA_E_NOT_VALID);
}

// The opener's own status comes back, not a status of this function's.
TEST_F(PfaPrivateFile, TheOpenersStatusPassesThrough) {
  for (const char* mode : {"w", "r"}) {
    pfa* probe = pfa_new_from_name("N:\\nowhere\\f.txt");
    pfa* h = pfa_new_from_name("N:\\nowhere\\f.txt");
    ASSERT_NE(h, nullptr);
    const int32_t opened = pfa_fopen(probe, 0, mode);
    ASSERT_NE(opened, PFA_E_NO_ERROR) << mode;
    EXPECT_EQ(pfa_create_private_file(h, mode), opened) << mode;
    EXPECT_FALSE(pfa_is_open(h)) << mode;
    pfa_free_pro_file(&h);
    pfa_free_pro_file(&probe);
  }
}

int32_t refuse_mode(pfa*, int32_t) { return PFA_E_NO_ACCESS; }

void set_chmod(pfa_loc_func fn) {
  pfa_loc_register_append(PfaStdFilesystem);
  pfa_loc_method_register(PfaStdFilesystem, PfaChmod, PLM_CALL_FI, fn);
  pfa_loc_register_setup(NoLocation);
}

// A file whose permissions cannot be set is closed and deleted, and the
// permission step's status is the result.
TEST_F(PfaPrivateFile, AFileThatCannotBeMadePrivateIsNotKept) {
  // The handle is made first: the first name parsed registers the file
  // system's methods, which would replace the stand-in.
  pfa* h = pfa_new_from_name("N:\\open.txt");
  ASSERT_NE(h, nullptr);
  set_chmod(reinterpret_cast<pfa_loc_func>(&refuse_mode));
  const int32_t status = pfa_create_private_file(h, "w");
  set_chmod(reinterpret_cast<pfa_loc_func>(&pfafs_chmod));
  EXPECT_EQ(status, PFA_E_NO_ACCESS);
  EXPECT_FALSE(pfa_is_open(h));
  EXPECT_FALSE(exists("open.txt"));
  pfa_free_pro_file(&h);
}

}  // namespace
