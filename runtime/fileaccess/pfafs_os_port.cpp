// The port table's and the running-mode wrappers' file-system calls, each
// followed by the drop of the directories it changed from the cache.
#include "basictk/baselib/srcrtl/btk_port.h"
#include "runtime/encoding/os/os_wrappers.h"
#include "runtime/fileaccess/pfa_dir_cache.h"
#include "runtime/fileaccess/pfafs_os.h"

namespace {

// Each wrapper makes one btk_ call, keeps its result, drops the names whose directory entries the
// call may have changed, and returns the result untouched. The drop comes after the call, since a
// listing cached between an earlier drop and the change would be stale. It does not look at the
// result, so a failed call costs a cached listing too. The wrappers keep no state of their own.
constexpr int32_t kCreate = 0x100;

// Drops the name's directory when it is given.
void drop(const char* name) {
  // A null name still reaches the btk_ call; only the cache is spared it.
  if (name != nullptr) pfa_dir_cache_uncache_dir(name);
}

}  // namespace

extern "C" int32_t pfafs_os_open_cached(const char* name, int32_t flags, int32_t permission) {
  const int32_t fd = btk_open(name, flags, permission);
  // Without the create bit an open adds no directory entry, so the cached listing stays: flags
  // 0x101 drop it, 0x001 do not.
  if ((flags & kCreate) != 0) drop(name);
  return fd;
}

extern "C" int32_t pfafs_os_rename(const char* old_name, const char* new_name) {
  const int32_t result = btk_rename(old_name, new_name);
  // Both names are dropped because the entry leaves one directory and appears in another, or
  // changes its name within one.
  drop(old_name);
  drop(new_name);
  return result;
}

extern "C" int32_t pfafs_os_unlink(const char* name) {
  const int32_t result = btk_unlink(name);
  drop(name);
  return result;
}

extern "C" int32_t pfafs_os_mkdir(const char* name) {
  const int32_t result = btk_mkdir(name);
  drop(name);
  return result;
}

extern "C" int32_t pfafs_os_rmdir(const char* name) {
  const int32_t result = btk_rmdir(name);
  drop(name);
  return result;
}

extern "C" BOOL pfafs_os_delete_file(const char* name) {
  const BOOL result = btk_DeleteFile(name);
  drop(name);
  return result;
}

extern "C" HANDLE pfafs_os_create_file(const char* name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                                       DWORD disposition, DWORD flags, HANDLE template_file) {
  HANDLE h = btk_CreateFile(name, access, share, security, disposition, flags, template_file);
  // OPEN_EXISTING cannot add an entry. Every other disposition drops, even when the file was
  // already there.
  if (disposition != OPEN_EXISTING) drop(name);
  return h;
}

extern "C" BOOL pfafs_os_create_directory(const char* name, LPSECURITY_ATTRIBUTES security) {
  const BOOL result = btk_CreateDirectory(name, security);
  drop(name);
  return result;
}

extern "C" BOOL pfafs_os_create_directory_ex(const char* template_dir, const char* name,
                                             LPSECURITY_ATTRIBUTES security) {
  const BOOL result = btk_CreateDirectoryEx(template_dir, name, security);
  // The template directory is only read, so its listing stays.
  drop(name);
  return result;
}

extern "C" BOOL pfafs_os_remove_directory(const char* name) {
  const BOOL result = btk_RemoveDirectory(name);
  drop(name);
  return result;
}

extern "C" BOOL pfafs_os_copy_file(const char* old_name, const char* new_name, BOOL fail_if_exists) {
  const BOOL result = btk_CopyFile(old_name, new_name, fail_if_exists);
  // The source keeps its entry in a copy, so only the target is dropped.
  drop(new_name);
  return result;
}

extern "C" BOOL pfafs_os_copy_file_ex(const char* old_name, const char* new_name, LPPROGRESS_ROUTINE progress,
                                      void* data, BOOL* cancel, DWORD flags) {
  const BOOL result = btk_CopyFileEx(old_name, new_name, progress, data, cancel, flags);
  drop(new_name);
  return result;
}

extern "C" BOOL pfafs_os_move_file(const char* old_name, const char* new_name) {
  const BOOL result = btk_MoveFile(old_name, new_name);
  drop(old_name);
  drop(new_name);
  return result;
}

extern "C" BOOL pfafs_os_move_file_ex(const char* old_name, const char* new_name, DWORD flags) {
  const BOOL result = btk_MoveFileEx(old_name, new_name, flags);
  drop(old_name);
  // MoveFileEx accepts a null new name for a delayed delete; drop then skips it.
  drop(new_name);
  return result;
}
