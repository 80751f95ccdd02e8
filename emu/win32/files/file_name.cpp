// A Windows name resolved once for the file calls: its full form, the
// Linux path, whether it can only name a directory and whether it is a
// root.
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include "emu/win32/files/file_internal.h"
#include "emu/win32/files/path_state.h"
#include "emu/win32/files/path.h"

extern "C" DWORD emu_file_name_resolve_probe(const char* name, emu_file_name* out, emu_path_probe* probe) {
  *out = emu_file_name{nullptr, nullptr, 0, 0};
  probe->lstat_state = 0;
  probe->parent_is_dir = 0;
  probe->parent_dev = 0;
  DWORD error = ERROR_SUCCESS;
  char* full = emu_path_full_dup(name, &error);
  if (full == nullptr) return error;
  char* linux_path = emu_path_linux_from_full_probe(full, &error, probe);
  if (linux_path == nullptr) {
    free(full);
    return error;
  }
  const size_t n = strlen(name);
  out->full = full;
  out->linux_path = linux_path;
  out->dir_syntax = n > 0 && (name[n - 1] == '\\' || name[n - 1] == '/');
  // The full form ends in a separator only at the root of a drive or share.
  out->is_root = full[strlen(full) - 1] == '\\';
  return ERROR_SUCCESS;
}

extern "C" DWORD emu_file_name_resolve(const char* name, emu_file_name* out) {
  emu_path_probe unused;
  return emu_file_name_resolve_probe(name, out, &unused);
}

extern "C" void emu_file_name_free(emu_file_name* name) {
  free(name->full);
  free(name->linux_path);
  *name = emu_file_name{nullptr, nullptr, 0, 0};
}

extern "C" DWORD emu_file_name_stat(const char* name, emu_file_name* out, struct stat* st) {
  emu_path_probe probe;
  DWORD error = emu_file_name_resolve_probe(name, out, &probe);
  if (error != ERROR_SUCCESS) return error;
  if (emu_path_probe_stat(out->linux_path, &probe, 1, st) != 0)
    return emu_path_probe_error(errno, out->linux_path, &probe);
  return out->dir_syntax && !S_ISDIR(st->st_mode) ? ERROR_INVALID_NAME : ERROR_SUCCESS;
}

extern "C" DWORD emu_path_errno_error(int err, const char* linux_path) {
  return err == ENOENT ? emu_missing_path_error(linux_path) : emu_win32_error_from_errno(err);
}
