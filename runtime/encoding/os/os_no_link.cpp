// DeleteFile and RemoveDirectory of a tree walk's entries, the walk's held
// folders and the names a call keeps in them, by running mode.
#include "emu/win32/files/no_link.h"
#include "emu/win32/files/path.h"
#include "runtime/encoding/language/running_mode.h"
#include "runtime/encoding/os/os_no_link.h"
#include "runtime/encoding/os/os_wide_args_internal.h"

// Picks the narrow or wide form of the calls a tree walk makes on its entries. A walk starts with
// the enter call, whose pointer is handed to keep and finally to leave; the delete, remove and
// compare calls take names alone.
extern "C" BOOL btk_delete_file_no_link(LPCSTR name) {
  if (btk_running_mode_is_legacy()) return emu_delete_file_no_link_a(name);
  return btk_os_with_wide(name, FALSE, emu_delete_file_no_link_w);
}

extern "C" BOOL btk_remove_directory_no_link(LPCSTR name) {
  if (btk_running_mode_is_legacy()) return emu_remove_directory_no_link_a(name);
  return btk_os_with_wide(name, FALSE, emu_remove_directory_no_link_w);
}

// Null covers both a folder that could not be entered and a name that could not be converted.
extern "C" void* btk_walk_folder_enter(LPCSTR folder) {
  if (btk_running_mode_is_legacy()) return emu_walk_folder_enter_a(folder);
  return btk_os_with_wide(folder, static_cast<void*>(nullptr), emu_walk_folder_enter_w);
}

// There is no name to convert, so both modes share one call.
extern "C" void btk_walk_folder_leave(void* walk) { emu_walk_folder_leave(walk); }

// Only the name depends on the mode; the walk pointer goes through unchanged.
extern "C" BOOL btk_walk_folder_keep(void* walk, LPCSTR name) {
  if (btk_running_mode_is_legacy()) return emu_walk_folder_keep_a(walk, name);
  return btk_os_with_wide(name, FALSE, [walk](LPCWSTR wide) { return emu_walk_folder_keep_w(walk, wide); });
}

// The BOOL result tells whether the comparison could be made, and the answer itself is in *same,
// so check the result first.
extern "C" BOOL btk_same_entry(LPCSTR a, LPCSTR b, BOOL* same) {
  if (btk_running_mode_is_legacy()) return emu_same_entry_a(a, b, same);
  return btk_os_with_wide2(a, b, FALSE, [same](LPCWSTR x, LPCWSTR y) { return emu_same_entry_w(x, y, same); });
}
