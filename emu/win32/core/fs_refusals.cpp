// What each device refused, in the table of what was learned of devices:
// a device is noted once, by the first call that meets a refusal.
#include "emu/win32/core/fs_refusals.h"

#include <errno.h>

#include "emu/win32/core/device_facts.h"
#include "emu/win32/core/sys_seam.h"

namespace {

constexpr unsigned kAll =
    EMU_FS_NO_LINKS | EMU_FS_NO_RENAME_FLAGS | EMU_FS_NO_FOLDER_OVER | EMU_FS_FOLDS_CASE | EMU_FS_KEEPS_CASE;

}  // namespace

extern "C" int emu_fs_refuses(dev_t dev, unsigned what) { return (emu_device_facts(dev) & what) != 0; }

extern "C" void emu_fs_note_refusal(dev_t dev, unsigned what) {
  // A refusal a test made up says nothing of the file system; how it
  // treats letter case is read off it by plain lookups, which no test
  // makes up.
  if (emu_sys_test_plan() && (what & ~(EMU_FS_FOLDS_CASE | EMU_FS_KEEPS_CASE)) != 0) return;
  emu_device_facts_add(dev, what);
}

extern "C" void emu_fs_forget_refusals(void) { emu_device_facts_forget(kAll); }

extern "C" int emu_fs_link_refused(int err) { return err == EPERM || err == EOPNOTSUPP; }
