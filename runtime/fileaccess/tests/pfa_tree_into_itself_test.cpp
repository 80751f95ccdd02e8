// A folder moved or copied into itself, or onto itself, under any
// spelling (the drive's name, a share whose folder is the drive's, the same
// name) is refused and nothing changes: a move between two spellings is a
// copy and a removal, which would remove what it copied.
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "emu/win32/files/path.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/objects/pfa_ops.h"
#include "runtime/fileaccess/record/pfa.h"
#include "runtime/fileaccess/tests/pfafs_test_support.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(PfaTreeIntoItself, AMoveOrCopyIntoOrOntoItselfUnderAnySpellingIsRefused) {
  pfafs_test_register();
  TempDir root;
  root.mkdir("drive");
  root.mkdir("net");
  root.mkdir("net/srv");
  // \\srv\alias is the drive folder under another name.
  ASSERT_EQ(symlink((root / "drive").c_str(), (root / "net/srv/alias").c_str()), 0);
  ASSERT_EQ(emu_set_network_root((root / "net").c_str()), 0);
  const std::string drive = "c:" + root / "drive", share = "\\\\srv\\alias";
  const struct {
    const char* what;
    std::string from, to;
    bool move;
  } cases[] = {
      {"move into itself, share to drive", share + "\\t\\", drive + "/t/inner/", true},
      {"move onto itself, drive to share", drive + "/t/", share + "\\t\\", true},
      {"copy into itself, drive to share", drive + "/t/", share + "\\t\\inner\\", false},
      {"copy into itself, one spelling", drive + "/t/", drive + "/t/inner/", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    root.mkdir("drive/t");
    root.write("drive/t/a.prt.1", "the only copy");
    const auto before = TreeContents(root / "drive");
    const int32_t status = c.move ? pfa_move_dir(PfaDirByName(c.from), PfaDirByName(c.to))
                                  : pfa_copy_dir(PfaDirByName(c.from), PfaDirByName(c.to));
    EXPECT_EQ(status, PFA_E_NOT_ALLOWED);
    EXPECT_EQ(TreeContents(root / "drive"), before);
    RemoveTree(root / "drive/t");
  }
  emu_set_network_root(nullptr);
}

}  // namespace
