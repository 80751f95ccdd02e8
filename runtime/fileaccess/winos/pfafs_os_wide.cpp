// Wide operating-system calls on narrow names: the names are widened, the
// call made, and the names it changed noted for the listing cache.
#include <string.h>

#include <memory>
#include <new>

#include "emu/win32/files/fileattr.h"
#include "emu/win32/files/no_link.h"
#include "runtime/encoding/strings/btk_conv.h"
#include "runtime/fileaccess/changes/pfa_changes.h"
#include "runtime/fileaccess/winos/pfafs_os.h"

namespace {

constexpr int32_t kCurrentDirectoryUnits = 259;

// A name as wide text: one unit per byte and a terminator, as the
// conversion needs; null for a null name, no memory or illegal text.
struct Wide {
  explicit Wide(const char* name) {
    if (name == nullptr) return;
    units.reset(new (std::nothrow) char16_t[strlen(name) + 1]);
    if (units != nullptr && btk_str_to_wstr(units.get(), name) == nullptr) units.reset();
  }
  const char16_t* get() const { return units.get(); }
  std::unique_ptr<char16_t[]> units;
};

int32_t status(BOOL ok) { return ok ? 0 : 1; }

}  // namespace

extern "C" int32_t pfafs_create_directory_w(const char* name, LPSECURITY_ATTRIBUTES security) {
  Wide wide(name);
  // A new folder whose attributes cannot be set is not made whole: it goes
  // again, but only while its name still names it, and the failure is the
  // caller's. The attributes are set through the folder made, never a
  // folder another process put at its name.
  const BOOL made =
      wide.get() != nullptr && emu_create_directory_with_attributes_w(wide.get(), security, FILE_ATTRIBUTE_NORMAL);
  const DWORD error = GetLastError();
  pfa_note_changed(name);
  SetLastError(error);
  return status(made);
}

extern "C" int32_t pfafs_remove_directory_w(const char* name) {
  Wide wide(name);
  const BOOL removed = wide.get() != nullptr && RemoveDirectoryW(wide.get());
  pfa_note_changed(name);
  return status(removed);
}

extern "C" int32_t pfafs_remove_directory_no_link_w(const char* name) {
  Wide wide(name);
  const BOOL removed = wide.get() != nullptr && emu_remove_directory_no_link_w(wide.get());
  pfa_note_changed(name);
  return status(removed);
}

extern "C" int32_t pfafs_move_file_w(const char* old_name, const char* new_name, int32_t flags) {
  Wide from(old_name), to(new_name);
  const BOOL moved =
      from.get() != nullptr && to.get() != nullptr && MoveFileExW(from.get(), to.get(), static_cast<DWORD>(flags));
  // The caller reads why a move failed: noting the change keeps it.
  const DWORD error = GetLastError();
  pfa_note_changed(old_name);
  pfa_note_changed(new_name);
  SetLastError(error);
  return status(moved);
}

extern "C" int32_t pfafs_copy_file_w(const char* old_name, const char* new_name, int32_t fail_if_exists) {
  Wide from(old_name), to(new_name);
  const BOOL copied = from.get() != nullptr && to.get() != nullptr && CopyFileW(from.get(), to.get(), fail_if_exists);
  pfa_note_changed(old_name);
  pfa_note_changed(new_name);
  return status(copied);
}

extern "C" int32_t pfafs_copy_file_no_link_w(const char* old_name, const char* new_name, int32_t fail_if_exists) {
  Wide from(old_name), to(new_name);
  const BOOL copied =
      from.get() != nullptr && to.get() != nullptr && emu_copy_file_no_link_w(from.get(), to.get(), fail_if_exists);
  pfa_note_changed(old_name);
  pfa_note_changed(new_name);
  return status(copied);
}

extern "C" void* pfafs_walk_folder_enter(const char* dir) {
  Wide wide(dir);
  return wide.get() != nullptr ? emu_walk_folder_enter_w(wide.get()) : nullptr;
}

extern "C" void pfafs_walk_folder_leave(void* walk) { emu_walk_folder_leave(walk); }

extern "C" int32_t pfafs_walk_folder_identity(void* walk, uint64_t* device, uint64_t* inode) {
  return emu_walk_folder_identity(walk, device, inode) ? 1 : 0;
}

extern "C" int32_t pfafs_walk_folder_keep(void* walk, const char* name) {
  Wide wide(name);
  return walk != nullptr && wide.get() != nullptr && emu_walk_folder_keep_w(walk, wide.get()) ? 1 : 0;
}

extern "C" int32_t pfafs_entry_identity(const char* name, uint64_t* device, uint64_t* inode) {
  Wide wide(name);
  return wide.get() != nullptr && emu_entry_identity_no_link_w(wide.get(), device, inode) ? 1 : 0;
}

extern "C" int32_t pfafs_delete_file_w(const char* name) {
  Wide wide(name);
  const BOOL deleted = wide.get() != nullptr && DeleteFileW(wide.get());
  pfa_note_changed(name);
  return status(deleted);
}

extern "C" int32_t pfafs_delete_file_no_link_w(const char* name) {
  Wide wide(name);
  const BOOL deleted = wide.get() != nullptr && emu_delete_file_no_link_w(wide.get());
  pfa_note_changed(name);
  return status(deleted);
}

extern "C" HANDLE pfafs_create_file_w(const char* name, DWORD access, DWORD share, DWORD disposition, DWORD flags) {
  Wide wide(name);
  HANDLE h = wide.get() != nullptr ? CreateFileW(wide.get(), access, share, nullptr, disposition, flags, nullptr)
                                   : INVALID_HANDLE_VALUE;
  if (disposition != OPEN_EXISTING) pfa_note_changed(name);
  return h;
}

extern "C" UINT pfafs_get_drive_type_w(const char* root) {
  Wide wide(root);
  return GetDriveTypeW(wide.get());
}

extern "C" BOOL pfafs_set_current_directory_w(const char* name) {
  Wide wide(name);
  return wide.get() != nullptr && SetCurrentDirectoryW(wide.get());
}

extern "C" DWORD pfafs_get_current_directory_w(char* buffer, int32_t capacity) {
  char16_t wide[kCurrentDirectoryUnits] = {};
  const DWORD answer = GetCurrentDirectoryW(kCurrentDirectoryUnits, wide);
  // An answer above the room is the size needed: nothing was written.
  if (answer > 0 && answer < kCurrentDirectoryUnits && buffer != nullptr && capacity > 0)
    btk_wstr_to_str_sized(buffer, capacity, wide);
  return answer;
}

extern "C" HANDLE pfafs_find_change_notification_w(const char* name, BOOL subtree, DWORD filter) {
  Wide wide(name);
  return wide.get() != nullptr ? FindFirstChangeNotificationW(wide.get(), subtree, filter) : INVALID_HANDLE_VALUE;
}
