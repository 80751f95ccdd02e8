// The devices whose file systems other machines change, by file-system type,
// kept per device (device_facts.h) so that asking again costs a short scan
// and no call.
#include "emu/win32/files/remote_devices_internal.h"

#include <stdint.h>
#include <sys/statfs.h>

#include "emu/win32/core/device_facts.h"
#include "emu/win32/core/sys_seam.h"

namespace {

// Network, cluster and user-space file systems: the server or another
// client changes the files, and the local kernel hears of it only when it
// asks. Every other type is local.
constexpr uint32_t kRemoteTypes[] = {
    0x6969u,      // NFS
    0x517Bu,      // SMB
    0xFF534D42u,  // CIFS
    0xFE534D42u,  // SMB2
    0x65735546u,  // FUSE
    0x01021997u,  // 9P
    0x5346414Fu,  // AFS
    0x6B414653u,  // kAFS
    0x00C36400u,  // Ceph
    0x73757245u,  // Coda
    0x564Cu,      // NCP
    0x7461636Fu,  // OCFS2
    0x01161970u,  // GFS2
    0x0BD00BD0u,  // Lustre
    0x47504653u,  // GPFS
    0x20030528u,  // PVFS2
};

bool type_is_remote(uint32_t type) {
  for (uint32_t remote : kRemoteTypes)
    if (type == remote) return true;
  return false;
}

// What is known of a device, in the table of device_facts.h.
constexpr unsigned kTypeKnown = 0x100, kTypeRemote = 0x200, kDeclaredRemote = 0x400;

}  // namespace

extern "C" BOOL emu_device_is_remote(dev_t dev, const char* path) {
  const unsigned state = emu_device_facts(dev);
  if (state & kDeclaredRemote) return TRUE;
  if (state & kTypeKnown) return (state & kTypeRemote) ? TRUE : FALSE;
  struct statfs fs;
  // A type that cannot be read is not trusted, and is asked again next time.
  if (emu_sys_statfs(path, &fs) != 0) return TRUE;
  const bool remote = type_is_remote(static_cast<uint32_t>(fs.f_type));
  emu_device_facts_add(dev, kTypeKnown | (remote ? kTypeRemote : 0));
  return remote ? TRUE : FALSE;
}

extern "C" void emu_declare_remote_device(dev_t dev, BOOL remote) {
  if (remote)
    emu_device_facts_add(dev, kDeclaredRemote);
  else
    emu_device_facts_remove(dev, kDeclaredRemote);
}
