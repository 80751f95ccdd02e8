// The devices whose file systems other machines change, by the type in the
// volume's record (volume_facts.h), so that asking again costs no statfs.
#include "emu/win32/files/remote_devices_internal.h"

#include "emu/win32/core/volume_facts.h"
#include "emu/win32/core/volume_types.h"

extern "C" BOOL emu_device_is_remote(dev_t dev, const char* path) {
  if (emu_volume_declared_remote(dev)) return TRUE;
  uint32_t type = 0;
  // A type that cannot be read is not trusted, and is asked again next time.
  if (emu_volume_type(dev, path, &type) != 0) return TRUE;
  return emu_fs_type_is_remote(type) ? TRUE : FALSE;
}

extern "C" void emu_declare_remote_device(dev_t dev, BOOL remote) { emu_volume_declare_remote(dev, remote ? 1 : 0); }
