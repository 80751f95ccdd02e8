// A move inside one location whose rename meets another device (two mounts
// under one drive) copies, as a move between location types does: a folder
// whole, a file over its target, and the source removed after. Any other
// failure of the rename is the move's failure, and nothing moves. The
// other device comes through the system-call seam; a folder the caller may
// not change comes from a child that is not the super-user.
#include <errno.h>
#include <string.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "emu/win32/core/sys_seam.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/fileaccess/objects/pfa_ops.h"
#include "runtime/fileaccess/record/pfa.h"
#include "runtime/fileaccess/tests/pfafs_test_support.h"
#include "tests/support/as_nobody.h"
#include "tests/support/temp_dir.h"

namespace {

using Tree = std::map<std::string, std::string>;

bool is_rename(const char* call) {
  return call != nullptr && (strcmp(call, "emu_sys_rename") == 0 || strcmp(call, "emu_sys_renameat2") == 0);
}

bool under(const std::string& key, const std::string& name) {
  return key == name || key.compare(0, name.size() + 1, name + "/") == 0;
}

// The fixture after a whole move of `from` onto `to`.
Tree moved(const Tree& before, const std::string& from, const std::string& to) {
  Tree after;
  for (const auto& [key, bytes] : before)
    if (!under(key, to) && !under(key, from)) after[key] = bytes;
  for (const auto& [key, bytes] : before)
    if (under(key, from)) after[to + key.substr(from.size())] = bytes;
  return after;
}

int32_t move_file_by_name(const std::string& from, const std::string& to) {
  pfa* source = pfa_new_from_name(from.c_str());
  pfa* target = pfa_new_from_name(to.c_str());
  const int32_t status = pfa_move_file(source, target);
  pfa_dispose(&source);
  pfa_dispose(&target);
  return status;
}

int32_t move_dir_by_name(const std::string& from, const std::string& to) {
  PfaDirByName source(from), target(to);
  return pfa_move_dir(source, target);
}

TEST(PfaMoveDevices, ARenameBetweenDevicesCopiesAndAnyOtherFailureMovesNothing) {
  pfafs_test_register();
  for (const bool folder : {true, false}) {
    SCOPED_TRACE(folder ? "a folder" : "a file");
    const std::string from = folder ? "src" : "src.txt", to = folder ? "moved" : "dst.txt";
    const auto fixture = [&](TempDir& dir) {
      if (folder) {
        dir.mkdir("src");
        dir.mkdir("src/sub");
        dir.write("src/a.txt", "alpha");
        dir.write("src/sub/b.txt", std::string(70000, 'b'));
      } else {
        dir.write("src.txt", std::string(70000, 'n'));
        dir.write("dst.txt", "old bytes of the target");
      }
    };
    const auto move = [&](TempDir& dir) {
      return folder ? move_dir_by_name("c:" + dir / "src/", "c:" + dir / "moved/")
                    : move_file_by_name("c:" + dir / from, "c:" + dir / to);
    };
    // The rename's place among the calls, found by failing each in turn.
    int64_t at = 0;
    for (int64_t n = 1; n < 400 && at == 0; ++n) {
      TempDir dir;
      fixture(dir);
      emu_sys_fault_arm(n, EIO);
      move(dir);
      if (emu_sys_fault_fired() != 0 && is_rename(emu_sys_fault_fired_call())) at = n;
      emu_sys_fault_arm(0, 0);
    }
    ASSERT_NE(at, 0) << "the move never renamed";
    const struct {
      int err;
      int32_t status;
    } cases[] = {{EXDEV, PFA_E_NO_ERROR}, {EIO, 1}, {EACCES, 1}, {EPERM, 1}};
    for (const auto& c : cases) {
      SCOPED_TRACE(strerror(c.err));
      TempDir dir;
      fixture(dir);
      const Tree before = TreeContents(dir.path());
      emu_sys_fault_arm(at, c.err);
      const int32_t status = move(dir);
      EXPECT_TRUE(emu_sys_fault_fired() != 0 && is_rename(emu_sys_fault_fired_call()));
      emu_sys_fault_arm(0, 0);
      EXPECT_EQ(status, c.status);
      EXPECT_EQ(TreeContents(dir.path()), c.status == PFA_E_NO_ERROR ? moved(before, from, to) : before);
    }
  }
}

// Out of a folder the caller may not change (0555) the rename is refused:
// a copy then would put the source's bytes over the target while the
// source stays.
TEST(PfaMoveDevices, AFolderTheCallerMayNotChangeKeepsSourceAndTarget) {
  pfafs_test_register();
  TempDir dir;
  ASSERT_TRUE(dir.mkdir("ro"));
  ASSERT_TRUE(dir.write("ro/src.txt", "new bytes"));
  ASSERT_TRUE(dir.write("dst.txt", "old bytes"));
  for (const char* name : {"", "ro", "ro/src.txt", "dst.txt"}) ASSERT_TRUE(give_to_nobody(dir / name));
  ASSERT_EQ(chmod((dir / "ro").c_str(), 0555), 0);
  const Tree before = TreeContents(dir.path());
  std::string answer;
  ASSERT_TRUE(run_as_nobody(
      [&] { return std::to_string(move_file_by_name("c:" + dir / "ro/src.txt", "c:" + dir / "dst.txt")); }, &answer));
  EXPECT_NE(answer, "0");
  EXPECT_EQ(TreeContents(dir.path()), before);
}

}  // namespace
