// Renames that must not replace: a target another process makes before any
// one system call of the rename is kept, and the rename then fails with
// nothing moved; with the file system's no-replace rename and without it
// (EINVAL; ENOSYS takes the same way), for a file and for a folder.
#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <string.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "emu/crt/crt_io.h"
#include "emu/win32/core/rename_no_replace.h"
#include "emu/win32/core/sys_seam.h"
#include "emu/win32/files/files.h"
#include "tests/support/racer_file.h"
#include "tests/support/temp_dir.h"

namespace {

// Repeats each rename in fresh directories while a hook makes the target file just before the nth
// system call, with n moving through the whole rename. For each operation it first finds which
// call is the no-replace rename, if that is to fail, then counts the calls of an undisturbed run,
// then races every one of them. Whole directory trees are compared, so a lost source or an
// overwritten target shows. The hook and the armed fault outlive a single call, so both are
// cleared after the runs that set them.
void nothing(void*) {}

bool is_renameat2(const char* call) { return call != nullptr && strcmp(call, "emu_sys_renameat2") == 0; }

TEST(RenameNoReplaceRace, ATargetMadeBeforeAnyCallIsKept) {
  using Run = std::function<bool(const std::string& from, const std::string& to)>;
  const struct {
    const char* name;
    const char *from, *to, *racer;  // the racer's name differs on a change of letter case
    bool folder;
    // True means success for every entry, although the first two functions return 0 for it and
    // MoveFileExA returns nonzero.
    Run run;
  } ops[] = {
      {"emu_rename_no_replace", "a.txt", "b.txt", "b.txt", false,
       [](auto& f, auto& t) { return emu_rename_no_replace(f.c_str(), t.c_str()) == 0; }},
      {"emu_rename_no_replace", "src", "dst", "dst", true,
       [](auto& f, auto& t) { return emu_rename_no_replace(f.c_str(), t.c_str()) == 0; }},
      {"crt_rename", "a.txt", "b.txt", "b.txt", false,
       [](auto& f, auto& t) { return crt_rename(("c:" + f).c_str(), ("c:" + t).c_str()) == 0; }},
      {"crt_rename", "src", "dst", "dst", true,
       [](auto& f, auto& t) { return crt_rename(("c:" + f).c_str(), ("c:" + t).c_str()) == 0; }},
      {"crt_rename, a new letter case", "a.txt", "A.TXT", "A.TXT", false,
       [](auto& f, auto& t) { return crt_rename(("c:" + f).c_str(), ("c:" + t).c_str()) == 0; }},
      {"MoveFileExA", "a.txt", "b.txt", "b.txt", false,
       [](auto& f, auto& t) { return MoveFileExA(("c:" + f).c_str(), ("c:" + t).c_str(), 0) != FALSE; }},
      {"MoveFileExA", "src", "dst", "dst", true,
       [](auto& f, auto& t) { return MoveFileExA(("c:" + f).c_str(), ("c:" + t).c_str(), 0) != FALSE; }},
      {"MoveFileExA, a new letter case", "a.txt", "A.TXT", "A.TXT", false,
       [](auto& f, auto& t) { return MoveFileExA(("c:" + f).c_str(), ("c:" + t).c_str(), 0) != FALSE; }},
  };
  for (const auto& op : ops) {
    // 0 leaves the no-replace rename working; EINVAL makes that one call fail, so the other way of
    // renaming is raced too.
    for (const int missing : {0, EINVAL}) {
      SCOPED_TRACE(std::string(op.name) + (op.folder ? " of a folder" : " of a file") +
                   (missing != 0 ? std::string(", no no-replace rename: ") + strerror(missing) : ""));
      // A folder gets a file inside, so the comparison also shows whether its contents moved
      // along.
      const auto fixture = [&](TempDir& dir) {
        if (op.folder) {
          dir.mkdir(op.from);
          dir.write(std::string(op.from) + "/in.txt", "source");
        } else {
          dir.write(op.from, "source");
        }
      };
      // The call that fails to stand for a file system without the
      // no-replace rename, and the number of calls of a whole rename.
      int64_t fail_at = 0, calls = 0;
      // Fails call 1, then 2, and so on, until the one that failed is the no-replace rename. Each
      // try needs a new directory, since a run with some other call failing may leave the old one
      // changed.
      for (int64_t m = 1; missing != 0 && m < 100 && fail_at == 0; ++m) {
        TempDir dir;
        fixture(dir);
        emu_sys_fault_arm(m, missing);
        // The result is ignored: a failure of some earlier call may well make the rename fail.
        op.run(dir / op.from, dir / op.to);
        if (emu_sys_fault_fired() != 0 && is_renameat2(emu_sys_fault_fired_call())) fail_at = m;
        emu_sys_fault_arm(0, 0);
      }
      ASSERT_TRUE(missing == 0 || fail_at != 0) << "no no-replace rename was asked";
      {
        TempDir dir;
        fixture(dir);
        // No run reaches call INT64_MAX, so the hook is set but no racer appears.
        emu_sys_before_call(INT64_MAX, nothing, nullptr);
        emu_sys_fault_arm(fail_at, missing);
        // Without a racer the rename must succeed, also when the no-replace call has failed.
        EXPECT_TRUE(op.run(dir / op.from, dir / op.to));
        calls = emu_sys_fault_calls();
        emu_sys_before_call(0, nullptr, nullptr);
        emu_sys_fault_arm(0, 0);
      }
      // One round more than there are calls: with 3 calls n goes from 1 to 4, and in the last
      // round the hook's turn never comes, so the plain success is checked as well.
      for (int64_t n = 1; n <= calls + 1; ++n) {
        TempDir dir;
        fixture(dir);
        std::map<std::string, std::string> before = TreeContents(dir.path()), after;
        // The expected tree swaps the leading name in each key: "src/in.txt" becomes "dst/in.txt",
        // and "a.txt" becomes "b.txt" with nothing after it.
        for (const auto& [key, bytes] : before) after[op.to + key.substr(strlen(op.from))] = bytes;
        RacerFile racer{dir / op.racer};
        // Set only after the fixture and the first listing, so that n counts from the start of the
        // rename.
        emu_sys_before_call(n, make_racer_file, &racer);
        emu_sys_fault_arm(fail_at, missing);
        const bool moved = op.run(dir / op.from, dir / op.to);
        emu_sys_before_call(0, nullptr, nullptr);
        emu_sys_fault_arm(0, 0);
        SCOPED_TRACE("the other process before call " + std::to_string(n));
        if (racer.made) {
          // The losing rename must leave the source as it was, beside the racer's file with the
          // racer's own bytes.
          before[op.racer] = "racer";
          EXPECT_FALSE(moved);
          EXPECT_EQ(TreeContents(dir.path()), before);
        } else {
          EXPECT_TRUE(moved);
          EXPECT_EQ(TreeContents(dir.path()), after);
        }
      }
    }
  }
}

}  // namespace
