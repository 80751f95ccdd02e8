// A new file on a file system without links takes its name by its
// temporary one, whichever way of linking the kernel lets the caller try
// first: one who may not search every folder is refused the link by
// descriptor (it reads as a missing file) and meets the file system's own
// refusal only at the link through /proc.
#include <errno.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "emu/win32/core/sys_seam.h"
#include "emu/win32/core/lasterror.h"
#include "tests/support/copy_calls.h"
#include "tests/support/fresh_process.h"
#include "tests/support/seam_scopes.h"
#include "tests/support/temp_dir.h"

namespace {

// Each case in a process of its own: the way of linking that worked is
// learned once per process (a refused link by descriptor is not tried
// again), so a copy after another test's would not meet the link it names.
TEST(LinklessReplace, ANewFileTakesItsNameWhicheverLinkTheFileSystemRefuses) {
  for (const bool by_descriptor_refused : {false, true}) {
    SCOPED_TRACE(by_descriptor_refused ? "the link by descriptor refused first" : "both links reach the file system");
    in_fresh_process([by_descriptor_refused] {
      TempDir dir;
      ASSERT_TRUE(dir.write("src", "the source's bytes"));
      BOOL copied;
      DWORD error;
      {
        const WithoutLinks without_links;
        if (by_descriptor_refused) emu_sys_fault_arm_call("emu_sys_linkat", ENOENT);
        copied = copy_calls::copy(dir / "src", dir / "dst");
        error = GetLastError();
        emu_sys_fault_arm(0, 0);
      }
      EXPECT_TRUE(copied) << error;
      EXPECT_EQ(dir.read("dst"), "the source's bytes");
      EXPECT_EQ(FolderNames(dir.path()), (std::set<std::string>{"dst", "src"}));
    });
  }
}

}  // namespace
