// What each volume refused, in its record: noted once, by the first call
// that meets a refusal.
#include "emu/win32/core/fs_refusals.h"

#include <errno.h>

#include "emu/win32/core/volume_facts.h"
#include "emu/win32/core/volume_types.h"

extern "C" int emu_fs_refuses(dev_t dev, unsigned what) { return (emu_volume_refusals(dev) & what) != 0; }

extern "C" int emu_fs_any_refuses(unsigned what) { return (emu_volume_refusals_anywhere() & what) != 0; }

extern "C" void emu_fs_note_refusal(dev_t dev, unsigned what) {
  uint32_t type = 0;
  if (emu_volume_type(dev, nullptr, &type) != 0 || emu_fs_type_does_everything(type)) return;
  emu_volume_add_refusals(dev, what);
}

extern "C" void emu_fs_forget_refusals(void) { emu_volume_forget_refusals(); }

extern "C" int emu_fs_link_refused(int err) { return err == EPERM || err == EOPNOTSUPP; }
