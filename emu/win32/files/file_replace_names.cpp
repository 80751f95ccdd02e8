// The replace of file_replace.h for Windows names and handles, with the
// last error set: the form the layers above the stand-ins use.
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include "emu/win32/core/lasterror.h"
#include "emu/win32/core/names.h"
#include "emu/win32/files/file_internal.h"
#include "emu/win32/files/file_replace.h"
#include "emu/win32/files/fileio.h"

namespace {

// Puts the path-based replace behind Windows names, handles and BOOL results. Both begin calls
// convert their name and meet in one helper, which resolves it and starts the replace. The pointer
// it returns is what the watch, handle, commit and abort calls take.
emu_replace* begin(const char* name, DWORD flags, int64_t expected_size) {
  emu_file_name resolved = {nullptr, nullptr, 0, 0};
  DWORD error = emu_file_name_resolve(name, &resolved);
  emu_replace* r = nullptr;
  // Directory syntax or a root ends in ERROR_INVALID_NAME with no replace begun, so r stays null.
  if (error == ERROR_SUCCESS)
    error = resolved.dir_syntax || resolved.is_root
                ? ERROR_INVALID_NAME
                : emu_replace_begin_path(resolved.linux_path, flags, expected_size, &r);
  emu_file_name_free(&resolved);
  // Set last, after the resolved name is freed, so that the free cannot disturb it; a success
  // stores ERROR_SUCCESS.
  SetLastError(error);
  return r;
}

BOOL answer(DWORD error) {
  SetLastError(error);
  return error == ERROR_SUCCESS ? TRUE : FALSE;
}

}  // namespace

extern "C" emu_replace* emu_ReplaceBeginA(LPCSTR name, DWORD flags, int64_t expected_size) {
  return emu_through_name_with(emu_acp_name_dup, name, static_cast<emu_replace*>(nullptr),
                               [&](const char* n) { return begin(n, flags, expected_size); });
}

extern "C" emu_replace* emu_ReplaceBeginW(LPCWSTR name, DWORD flags, int64_t expected_size) {
  return emu_through_name_with(emu_wide_name_dup, name, static_cast<emu_replace*>(nullptr),
                               [&](const char* n) { return begin(n, flags, expected_size); });
}

extern "C" BOOL emu_ReplaceWatchHandle(emu_replace* r, HANDLE source) {
  const int fd = emu_fd_of_handle(source);
  if (fd < 0) return FALSE;
  emu_replace_watch_fd(r, fd);
  return TRUE;
}

extern "C" HANDLE emu_ReplaceHandle(emu_replace* r) {
  // The handle gets a descriptor of its own, so closing it leaves the replace's open. Both share
  // one file position, as duplicates do.
  const int fd = fcntl(emu_replace_fd(r), F_DUPFD_CLOEXEC, 0);
  if (fd < 0) {
    SetLastError(emu_win32_error_from_errno(errno));
    return nullptr;
  }
  return emu_fd_handle_new(fd, FALSE, FALSE);
}

extern "C" BOOL emu_ReplaceCommit(emu_replace* r) { return answer(emu_replace_commit(r)); }

extern "C" BOOL emu_ReplaceAbort(emu_replace* r) { return answer(emu_replace_abort(r)); }
