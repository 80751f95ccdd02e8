// The port table's and the running-mode wrappers' file-system calls, each
// followed by the drop of the directories it changed from the cache.
#include "basictk/baselib/srcrtl/btk_port.h"
#include "binding/startup/report/tk_abort.h"
#include "runtime/encoding/os/os_wrappers.h"
#include "runtime/fileaccess/winos/pfafs_os.h"

namespace {

constexpr int32_t kCreate = 0x100;

pfafs_os_uncache_fn uncache_fn = nullptr;

// Drops the name's directory when it is given.
void drop(const char* name) {
  if (name != nullptr) pfafs_os_uncache(name);
}

// The result of a call that has run, after the directories of the names it
// changed are dropped.
template <typename Result>
Result dropping(Result result, const char* name, const char* other_name = nullptr) {
  drop(name);
  drop(other_name);
  return result;
}

}  // namespace

extern "C" void pfafs_os_set_uncache(pfafs_os_uncache_fn uncache) { uncache_fn = uncache; }

// Without the drop the cache would go on listing what the call changed.
extern "C" void pfafs_os_uncache(const char* name) {
  if (uncache_fn == nullptr) tk_service_missing("pfafs_os_set_uncache");
  uncache_fn(name);
}

extern "C" int32_t pfafs_os_open_cached(const char* name, int32_t flags, int32_t permission) {
  const int32_t fd = btk_open(name, flags, permission);
  if ((flags & kCreate) != 0) drop(name);
  return fd;
}

extern "C" int32_t pfafs_os_rename(const char* old_name, const char* new_name) {
  return dropping(btk_rename(old_name, new_name), old_name, new_name);
}

extern "C" int32_t pfafs_os_unlink(const char* name) { return dropping(btk_unlink(name), name); }

extern "C" int32_t pfafs_os_mkdir(const char* name) { return dropping(btk_mkdir(name), name); }

extern "C" int32_t pfafs_os_rmdir(const char* name) { return dropping(btk_rmdir(name), name); }

extern "C" BOOL pfafs_os_delete_file(const char* name) { return dropping(btk_DeleteFile(name), name); }

extern "C" HANDLE pfafs_os_create_file(const char* name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                                       DWORD disposition, DWORD flags, HANDLE template_file) {
  HANDLE h = btk_CreateFile(name, access, share, security, disposition, flags, template_file);
  if (disposition != OPEN_EXISTING) drop(name);
  return h;
}

extern "C" BOOL pfafs_os_create_directory(const char* name, LPSECURITY_ATTRIBUTES security) {
  return dropping(btk_CreateDirectory(name, security), name);
}

extern "C" BOOL pfafs_os_create_directory_ex(const char* template_dir, const char* name,
                                             LPSECURITY_ATTRIBUTES security) {
  return dropping(btk_CreateDirectoryEx(template_dir, name, security), name);
}

extern "C" BOOL pfafs_os_remove_directory(const char* name) { return dropping(btk_RemoveDirectory(name), name); }

extern "C" BOOL pfafs_os_copy_file(const char* old_name, const char* new_name, BOOL fail_if_exists) {
  return dropping(btk_CopyFile(old_name, new_name, fail_if_exists), new_name);
}

extern "C" BOOL pfafs_os_copy_file_ex(const char* old_name, const char* new_name, LPPROGRESS_ROUTINE progress,
                                      void* data, BOOL* cancel, DWORD flags) {
  return dropping(btk_CopyFileEx(old_name, new_name, progress, data, cancel, flags), new_name);
}

extern "C" BOOL pfafs_os_move_file(const char* old_name, const char* new_name) {
  return dropping(btk_MoveFile(old_name, new_name), old_name, new_name);
}

extern "C" BOOL pfafs_os_move_file_ex(const char* old_name, const char* new_name, DWORD flags) {
  return dropping(btk_MoveFileEx(old_name, new_name, flags), old_name, new_name);
}
