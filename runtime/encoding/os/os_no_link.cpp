// DeleteFile and RemoveDirectory of a tree walk's entries, and the walk's
// held folders, by running mode.
#include "emu/win32/files/no_link.h"
#include "runtime/encoding/language/running_mode.h"
#include "runtime/encoding/os/os_no_link.h"
#include "runtime/encoding/os/os_wide_args_internal.h"

extern "C" BOOL btk_delete_file_no_link(LPCSTR name) {
  if (btk_running_mode_is_legacy()) return emu_delete_file_no_link_a(name);
  return btk_os_with_wide(name, FALSE, emu_delete_file_no_link_w);
}

extern "C" BOOL btk_remove_directory_no_link(LPCSTR name) {
  if (btk_running_mode_is_legacy()) return emu_remove_directory_no_link_a(name);
  return btk_os_with_wide(name, FALSE, emu_remove_directory_no_link_w);
}

extern "C" void* btk_walk_folder_enter(LPCSTR folder) {
  if (btk_running_mode_is_legacy()) return emu_walk_folder_enter_a(folder);
  return btk_os_with_wide(folder, static_cast<void*>(nullptr), emu_walk_folder_enter_w);
}

extern "C" void btk_walk_folder_leave(void* walk) { emu_walk_folder_leave(walk); }
