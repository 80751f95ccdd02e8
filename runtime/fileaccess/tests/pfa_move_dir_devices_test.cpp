// A folder moved inside one location whose rename meets another device
// (two mounts under one drive) is copied whole and the source removed, as
// a move between location types is; any other failure of the rename is
// the move's failure, and nothing moves. The other device comes through
// the system-call seam.
#include <errno.h>
#include <string.h>

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "emu/win32/core/sys_seam.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/fileaccess/objects/pfa_ops.h"
#include "runtime/fileaccess/record/pfa.h"
#include "runtime/fileaccess/tests/pfafs_test_support.h"
#include "tests/support/temp_dir.h"

namespace {

bool is_rename(const char* call) {
  return call != nullptr && (strcmp(call, "emu_sys_rename") == 0 || strcmp(call, "emu_sys_renameat2") == 0);
}

TEST(PfaMoveDirDevices, ARenameBetweenDevicesCopiesTheTreeAndAnyOtherFailureMovesNothing) {
  pfafs_test_register();
  const struct {
    int err;
    int32_t status;
  } cases[] = {{EXDEV, PFA_E_NO_ERROR}, {EIO, 1}, {EACCES, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(strerror(c.err));
    // Arm each call in turn until the rename is the one that fails.
    bool met = false;
    for (int64_t n = 1; n < 400 && !met; ++n) {
      TempDir dir;
      dir.mkdir("src");
      dir.mkdir("src/sub");
      dir.write("src/a.txt", "alpha");
      dir.write("src/sub/b.txt", std::string(70000, 'b'));
      const std::map<std::string, std::string> tree = TreeContents(dir / "src");
      emu_sys_fault_arm(n, c.err);
      const int32_t status = pfa_move_dir(PfaDirByName("c:" + dir / "src/"), PfaDirByName("c:" + dir / "moved/"));
      met = emu_sys_fault_fired() != 0 && is_rename(emu_sys_fault_fired_call());
      emu_sys_fault_arm(0, 0);
      if (!met) continue;
      EXPECT_EQ(status, c.status);
      const bool moved = c.status == PFA_E_NO_ERROR;
      EXPECT_EQ(TreeContents(dir / (moved ? "moved" : "src")), tree);
      EXPECT_EQ(TreeContents(dir.path()).count(moved ? "src" : "moved"), 0u);
    }
    EXPECT_TRUE(met) << "the move never renamed";
  }
}

}  // namespace
