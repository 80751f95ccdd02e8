// The port table's and the running-mode wrappers' file-system calls, each
// followed by the note of the names it changed, so that the cache drops
// their directories' listings.
#include "basictk/baselib/srcrtl/btk_port.h"
#include "runtime/encoding/os/os_wrappers.h"
#include "runtime/fileaccess/changes/pfa_changes.h"
#include "runtime/fileaccess/winos/pfafs_os.h"

namespace {

// Runs each file-system call first and notes the names it touched afterwards, whether or not the
// call succeeded. The wrappers for renaming, deleting, copying, moving and making folders pass the
// call's result through noting; since arguments are evaluated before a function body starts, the
// disk has already changed when the note is made. The two opening calls note a name only when
// their arguments allow the file to be created or emptied.
constexpr int32_t kCreate = 0x100;

// The result of a call that has run, after the names it changed are noted.
template <typename Result>
Result noting(Result result, const char* name, const char* other_name = nullptr) {
  // The result is not tested: a failed call is noted too, which at worst costs a fresh listing.
  pfa_note_changed(name);
  pfa_note_changed(other_name);
  return result;
}

}  // namespace

extern "C" int32_t pfafs_os_open_cached(const char* name, int32_t flags, int32_t permission) {
  const int32_t fd = btk_open(name, flags, permission);
  // With flags 0x101 the create bit is set and the name is noted; with 0x2 an existing file is
  // merely opened and the listing stays valid.
  if ((flags & kCreate) != 0) pfa_note_changed(name);
  return fd;
}

extern "C" int32_t pfafs_os_rename(const char* old_name, const char* new_name) {
  return noting(btk_rename(old_name, new_name), old_name, new_name);
}

extern "C" int32_t pfafs_os_unlink(const char* name) { return noting(btk_unlink(name), name); }

extern "C" int32_t pfafs_os_mkdir(const char* name) { return noting(btk_mkdir(name), name); }

extern "C" int32_t pfafs_os_rmdir(const char* name) { return noting(btk_rmdir(name), name); }

extern "C" BOOL pfafs_os_delete_file(const char* name) { return noting(btk_DeleteFile(name), name); }

extern "C" HANDLE pfafs_os_create_file(const char* name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                                       DWORD disposition, DWORD flags, HANDLE template_file) {
  HANDLE h = btk_CreateFile(name, access, share, security, disposition, flags, template_file);
  // The other dispositions can create the file or cut it to nothing, so the folder's listing may
  // be stale even though a handle was all the caller wanted.
  if (disposition != OPEN_EXISTING) pfa_note_changed(name);
  return h;
}

extern "C" BOOL pfafs_os_create_directory(const char* name, LPSECURITY_ATTRIBUTES security) {
  return noting(btk_CreateDirectory(name, security), name);
}

extern "C" BOOL pfafs_os_create_directory_ex(const char* template_dir, const char* name,
                                             LPSECURITY_ATTRIBUTES security) {
  return noting(btk_CreateDirectoryEx(template_dir, name, security), name);
}

extern "C" BOOL pfafs_os_remove_directory(const char* name) { return noting(btk_RemoveDirectory(name), name); }

extern "C" BOOL pfafs_os_copy_file(const char* old_name, const char* new_name, BOOL fail_if_exists) {
  // A copy adds or replaces the new name and leaves the source's folder as it was, so old_name is
  // not noted.
  return noting(btk_CopyFile(old_name, new_name, fail_if_exists), new_name);
}

extern "C" BOOL pfafs_os_copy_file_ex(const char* old_name, const char* new_name, LPPROGRESS_ROUTINE progress,
                                      void* data, BOOL* cancel, DWORD flags) {
  return noting(btk_CopyFileEx(old_name, new_name, progress, data, cancel, flags), new_name);
}

extern "C" BOOL pfafs_os_move_file(const char* old_name, const char* new_name) {
  // One folder loses a name and another may gain one, so both are noted.
  return noting(btk_MoveFile(old_name, new_name), old_name, new_name);
}

extern "C" BOOL pfafs_os_move_file_ex(const char* old_name, const char* new_name, DWORD flags) {
  return noting(btk_MoveFileEx(old_name, new_name, flags), old_name, new_name);
}
