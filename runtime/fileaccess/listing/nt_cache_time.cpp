// A directory's last-write time, and the trace line that shows a time.
#include "runtime/fileaccess/listing/nt_cache.h"
#include "runtime/fileaccess/winos/pfafs_os.h"
#include "runtime/text/pro_format.h"

// Reads the write time through a short-lived handle, closed whether or not the read succeeds, and
// formats such times in local time for the trace.
extern "C" BOOL nt_cache_dir_write_time(const char* path, FILETIME* write_time) {
  // Windows opens a directory this way only with FILE_FLAG_BACKUP_SEMANTICS.
  HANDLE dir = pfafs_create_file_w(path, 0, 0, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
  if (dir == INVALID_HANDLE_VALUE) return FALSE;
  const BOOL ok = GetFileTime(dir, nullptr, nullptr, write_time);
  CloseHandle(dir);
  return ok;
}

extern "C" void nt_cache_print_time(const char* text, const char* label, const FILETIME* time) {
  FILETIME local;
  // Zeroed so that a failed conversion prints zeros, not stack contents.
  SYSTEMTIME parts{};
  FileTimeToLocalFileTime(time, &local);
  FileTimeToSystemTime(&local, &parts);
  pro_printf("nt_cache> %s %s %d/%d/%d %02d:%02d:%02d:%03d\n", text, label, parts.wMonth, parts.wDay, parts.wYear,
             parts.wHour, parts.wMinute, parts.wSecond, parts.wMilliseconds);
}
