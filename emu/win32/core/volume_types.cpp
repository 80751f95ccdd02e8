// The file-system types the stand-ins tell apart, in one place.
#include "emu/win32/core/volume_types.h"

#include <cstddef>

namespace {

constexpr uint32_t kFuse = 0x65735546u;

constexpr uint32_t kMayFold[] = {
    0x4D44u,      // FAT
    0x2011BAB0u,  // exFAT
    0x5346544Eu,  // NTFS
    0x7366746Eu,  // NTFS (ntfs3)
    0x482Bu,      // HFS+
    0x517Bu,      // SMB
    0xFF534D42u,  // CIFS
    0xFE534D42u,  // SMB2
    kFuse,
};

// The server or another client changes the files, and the local kernel
// hears of it only when it asks.
constexpr uint32_t kRemote[] = {
    0x6969u,      // NFS
    0x517Bu,      // SMB
    0xFF534D42u,  // CIFS
    0xFE534D42u,  // SMB2
    kFuse,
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

constexpr uint32_t kEverything[] = {
    0xEF53u,      // ext2, ext3, ext4
    0x58465342u,  // XFS
    0x9123683Eu,  // btrfs
    0x01021994u,  // tmpfs
    0x858458F6u,  // ramfs
    0x794C7630u,  // overlay
    0xF2F52010u,  // F2FS
    0xCA451A4Eu,  // bcachefs
};

template <size_t N>
int listed(const uint32_t (&types)[N], uint32_t type) {
  for (uint32_t t : types)
    if (t == type) return 1;
  return 0;
}

}  // namespace

extern "C" int emu_fs_type_may_fold(uint32_t type) { return listed(kMayFold, type); }
extern "C" int emu_fs_type_is_remote(uint32_t type) { return listed(kRemote, type); }
extern "C" int emu_fs_type_does_everything(uint32_t type) { return listed(kEverything, type); }
