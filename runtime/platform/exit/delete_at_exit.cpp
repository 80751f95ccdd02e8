// Files and folders registered for deletion at exit: each list owns wide
// copies of its paths; folders are removed after the files, last first.
#include <string.h>

#include "binding/startup/report/tk_dbg.h"
#include "emu/win32/files/fileattr.h"
#include "emu/win32/files/files.h"
#include "runtime/encoding/strings/btk_conv.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/xarray/xarray.h"
#include "emu/win32/core/lasterror.h"
#include "runtime/platform/nt_exit.h"
#include "runtime/platform/exit/delete_at_exit.h"

namespace {

constexpr int32_t kGrowthStep = 10;

char16_t** g_files = nullptr;  // xarrays of owned wide paths
char16_t** g_folders = nullptr;

size_t units(const char16_t* text) {
  size_t n = 0;
  while (text[n] != 0) ++n;
  return n;
}

// A path that does not exist, or whose attributes cannot be read, counts as not a folder.
bool is_folder(const char16_t* path) {
  const DWORD attributes = GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The places where a lock would go: the lists are used from one thread.
void enter() {}
void leave() {}

// The choice follows the disk at the moment of the call, not an earlier registration.
char16_t*** list_for(const char16_t* path) { return is_folder(path) ? &g_folders : &g_files; }

void free_list(char16_t*** list) {
  for (int32_t i = 0; i < xar_count(list); ++i) memmgr_freemem((*list)[i]);
  xar_free(list);
}

// Frees the lists' memory when the program or module is torn down; it deletes nothing on disk,
// which is left to pro_delete_registered_paths.
struct Release {
  ~Release() {
    free_list(&g_files);
    free_list(&g_folders);
  }
} g_release;

// Only a file that is still there and read-only gets a second try, after its attributes are reset;
// the outcome of that try is not reported.
void delete_file(const char16_t* path) {
  if (DeleteFileW(path)) return;
  const DWORD attributes = GetFileAttributesW(path);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) == 0) return;
  SetFileAttributesW(path, FILE_ATTRIBUTE_NORMAL);
  DeleteFileW(path);
}

}  // namespace

extern "C" int32_t pro_delete_at_exit_w(const char16_t* path) {
  if (path == nullptr || path[0] == 0) return 0;
  const size_t n = units(path);
  // Keeps the byte count within the allocator's 32 bits: the largest n let through is 2147483645,
  // which needs (n + 1) * 2 = 4294967292 bytes.
  if (n >= UINT32_MAX / sizeof(char16_t) - 1) return 0;
  auto* copy = static_cast<char16_t*>(memmgr_getmem(static_cast<uint32_t>((n + 1) * sizeof(char16_t))));
  if (copy == nullptr) return 0;
  memcpy(copy, path, (n + 1) * sizeof(char16_t));
  enter();
  char16_t*** list = list_for(path);
  if (*list == nullptr) *list = static_cast<char16_t**>(xar_alloc_global(0, sizeof(char16_t*), kGrowthStep));
  // The element stored is the pointer, hence the address of copy. Once appended, the copy belongs
  // to the list; otherwise it is freed below. Duplicates are not looked for, so a path registered
  // twice has two entries.
  const bool added = *list != nullptr && xar_append(list, 1, &copy) != nullptr;
  leave();
  if (!added) memmgr_freemem(copy);
  return added ? 1 : 0;
}

extern "C" int32_t pro_delete_at_exit(const char* path) {
  if (path == nullptr || path[0] == '\0') return 0;
  char16_t* wide = nullptr;
  if (btk_cp_mbs_to_wcs_alloc(&wide, nullptr, path, -1) != 0) {
    memmgr_freemem(wide);
    return 0;
  }
  const int32_t added = pro_delete_at_exit_w(wide);
  // The list holds its own copy, so the converted text is freed whether or not the path was added.
  memmgr_freemem(wide);
  return added;
}

extern "C" int32_t pro_keep_at_exit_w(const char16_t* path) {
  if (path == nullptr) return 0;
  enter();
  char16_t*** list = list_for(path);
  int32_t removed = 0;
  // Stops at the first match, so the shift made by xar_remove skips nothing, and a path registered
  // twice keeps its second entry.
  for (int32_t i = 0; i < xar_count(list) && removed == 0; ++i) {
    const char16_t* entry = (*list)[i];
    // Equal lengths are required first, so memcmp stays inside both texts; the comparison is
    // exact, letter case included.
    if (units(entry) == units(path) && memcmp(entry, path, units(path) * sizeof(char16_t)) == 0) {
      memmgr_freemem((*list)[i]);
      xar_remove(list, i, 1);
      removed = 1;
    }
  }
  leave();
  return removed;
}

extern "C" int32_t pro_keep_at_exit(const char* path) {
  if (path == nullptr) return 0;
  char16_t* wide = nullptr;
  if (btk_cp_mbs_to_wcs_alloc(&wide, nullptr, path, -1) != 0) {
    memmgr_freemem(wide);
    return 0;
  }
  const int32_t removed = pro_keep_at_exit_w(wide);
  memmgr_freemem(wide);
  return removed;
}

extern "C" void pro_delete_registered_paths(void) {
  enter();
  for (int32_t i = 0; i < xar_count(&g_files); ++i) delete_file(g_files[i]);
  // Runs after the files so that folders holding only registered files are empty by now. Going
  // backwards removes a subfolder registered after its parent before that parent.
  for (int32_t i = xar_count(&g_folders) - 1; i >= 0; --i) SysRemoveDirAsyncSafe(g_folders[i]);
  leave();
}

extern "C" int32_t SysRemoveDirAsyncSafe(const char16_t* path) {
  if (path == nullptr) return 0;
  const BOOL removed = RemoveDirectoryW(path);
  // The error code is read straight after the failed removal, before another call can change it.
  // Other failures show only in the result.
  if (!removed && GetLastError() == ERROR_DIR_NOT_EMPTY)
    dbg_err_crash_fmt("SysRemoveDirAsyncSafe", "dir %ws is not empty", path);
  return removed;
}
