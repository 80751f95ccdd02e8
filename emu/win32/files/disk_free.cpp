// GetDiskFreeSpaceA/W from the file system that holds the directory.
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include "emu/win32/files/file_internal.h"
#include "emu/win32/files/volume.h"

namespace {

// Answers how large a disk is and how much of it is free, as clusters of 512-byte sectors worked
// out from statvfs. Both entry points pack their out pointers into one Space and pass a UTF-8
// root, or null for the current root, to disk_free. It resolves the root, checks that a directory
// is there, and writes results only after every check has passed, so a failed call leaves the
// caller's values untouched.
struct Space {
  LPDWORD sectors_per_cluster, bytes_per_sector, free_clusters, total_clusters;
};

// A count past 32 bits stays at the largest DWORD instead of wrapping: 0x100000000 would otherwise
// come out as 0, a full disk.
DWORD clamp(uint64_t n) { return n > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<DWORD>(n); }

BOOL disk_free(const char* root, const Space& out) {
  DWORD error = ERROR_SUCCESS;
  char* name = nullptr;
  if (root == nullptr) {
    name = emu_current_root_dup(&error);
  } else {
    // "X:" is the drive's root here, not its current directory.
    const bool bare_drive = root[0] != '\0' && root[1] == ':' && root[2] == '\0';
    // Two bytes beyond the length leave room for the added backslash and the terminator: "C:"
    // needs four bytes as "C:\".
    name = static_cast<char*>(malloc(strlen(root) + 2));
    if (name == nullptr) {
      error = ERROR_NOT_ENOUGH_MEMORY;
    } else {
      strcpy(name, root);
      if (bare_drive) strcat(name, "\\");
    }
  }
  // Zeroed because emu_file_name_free below runs even when no name was there to resolve.
  emu_file_name dir = {nullptr, nullptr, 0, 0};
  if (name != nullptr) error = emu_file_name_resolve(name, &dir);
  free(name);
  struct stat st;
  struct statvfs vfs;
  if (error != ERROR_SUCCESS) {
    // the translation's error
  } else if (stat(dir.linux_path, &st) != 0) {
    error = errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : emu_win32_error_from_errno(errno);
  } else if (!S_ISDIR(st.st_mode)) {
    error = ERROR_DIRECTORY;
  } else if (statvfs(dir.linux_path, &vfs) != 0) {
    error = emu_win32_error_from_errno(errno);
  }
  emu_file_name_free(&dir);
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return FALSE;
  }
  // Clusters are the file system's blocks, counted in 512-byte sectors.
  const uint64_t block = vfs.f_frsize != 0 ? vfs.f_frsize : vfs.f_bsize;
  // A block of 4096 bytes gives 8 sectors and a cluster of 4096. A block under 512 still counts as
  // one sector, so the cluster is then larger than the block.
  const uint64_t sectors = block >= 512 ? block / 512 : 1;
  const uint64_t cluster = sectors * 512;
  if (out.sectors_per_cluster != nullptr) *out.sectors_per_cluster = static_cast<DWORD>(sectors);
  if (out.bytes_per_sector != nullptr) *out.bytes_per_sector = 512;
  // Going through bytes keeps the counts right when block and cluster differ: 1000 blocks of 256
  // bytes are 500 clusters.
  if (out.free_clusters != nullptr) *out.free_clusters = clamp(vfs.f_bavail * block / cluster);
  if (out.total_clusters != nullptr) *out.total_clusters = clamp(vfs.f_blocks * block / cluster);
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

}  // namespace

extern "C" BOOL GetDiskFreeSpaceA(LPCSTR root, LPDWORD sectors_per_cluster, LPDWORD bytes_per_sector,
                                  LPDWORD free_clusters, LPDWORD total_clusters) {
  const Space out = {sectors_per_cluster, bytes_per_sector, free_clusters, total_clusters};
  if (root == nullptr) return disk_free(nullptr, out);
  return emu_through_acp_name(root, FALSE, [&out](const char* root8) { return disk_free(root8, out); });
}

extern "C" BOOL GetDiskFreeSpaceW(LPCWSTR root, LPDWORD sectors_per_cluster, LPDWORD bytes_per_sector,
                                  LPDWORD free_clusters, LPDWORD total_clusters) {
  const Space out = {sectors_per_cluster, bytes_per_sector, free_clusters, total_clusters};
  if (root == nullptr) return disk_free(nullptr, out);
  return emu_through_narrow_name(root, FALSE, [&out](const char* root8) { return disk_free(root8, out); });
}
