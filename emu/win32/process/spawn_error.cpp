// What a failed posix_spawn means to the Windows callers that start programs.
#include <errno.h>

#include "emu/win32/core/lasterror.h"
#include "emu/win32/files/path.h"
#include "emu/win32/process/process_internal.h"

namespace {

// CreateProcess names the cause; WinExec has fewer results: a program it
// cannot run is a bad format, and a start that failed for want of a
// resource is 0.
struct Row {
  int err;
  DWORD create_process;
  DWORD winexec;
};

constexpr Row kRows[] = {
    {ENOTDIR, ERROR_PATH_NOT_FOUND, ERROR_PATH_NOT_FOUND},
    {ELOOP, ERROR_PATH_NOT_FOUND, ERROR_PATH_NOT_FOUND},
    {ENAMETOOLONG, ERROR_PATH_NOT_FOUND, ERROR_PATH_NOT_FOUND},
    {EACCES, ERROR_ACCESS_DENIED, ERROR_BAD_FORMAT},
    {EPERM, ERROR_ACCESS_DENIED, ERROR_BAD_FORMAT},
    {EISDIR, ERROR_ACCESS_DENIED, ERROR_BAD_FORMAT},
    {ENOEXEC, ERROR_BAD_EXE_FORMAT, ERROR_BAD_FORMAT},
    {ELIBBAD, ERROR_BAD_EXE_FORMAT, ERROR_BAD_FORMAT},
    {ETXTBSY, ERROR_SHARING_VIOLATION, ERROR_BAD_FORMAT},
    {E2BIG, ERROR_FILENAME_EXCED_RANGE, 0},
};

}  // namespace

extern "C" DWORD emu_spawn_error(int err, const char* linux_path, BOOL winexec) {
  // A missing program: its file, or a folder on its way.
  if (err == ENOENT) return linux_path != nullptr ? emu_missing_path_error(linux_path) : ERROR_FILE_NOT_FOUND;
  for (const Row& row : kRows)
    if (row.err == err) return winexec ? row.winexec : row.create_process;
  return winexec ? 0 : emu_win32_error_from_errno(err);
}
