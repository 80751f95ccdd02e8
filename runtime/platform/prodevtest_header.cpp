// A test read of a file's first bytes through the file access layer, with a
// trace for each step that fails. Whatever fails, the file handle is gone
// before the call returns.
#include <stdio.h>
#include <string.h>

#include "binding/startup/tk_dbg.h"
#include "runtime/fileaccess/pfa.h"
#include "runtime/platform/dll_load.h"

namespace {

constexpr int32_t kHeaderSize = 80;
char g_header[kHeaderSize];

constexpr char kName[] = "prodevtest_get_header";

// Reads up to n raw bytes from the open handle: a file access status.
int32_t read_bytes(pfa* h, char* buffer, int32_t n, int32_t* count) {
  *count = 0;
  FILE* f = pfa_stream_file(h);
  if (f == nullptr) return PFA_E_INACTIVE;
  size_t got = fread(buffer, 1, static_cast<size_t>(n), f);
  *count = static_cast<int32_t>(got);
  return ferror(f) ? PFA_E_ERROR : PFA_E_NO_ERROR;
}

// Disposes of the handle, which closes its file; a handle that the
// disposal could not free (its close failed) is freed here, now closed.
int32_t dispose(pfa** h) {
  int32_t status = pfa_dispose(h);
  if (status != PFA_E_NO_ERROR && pfa_is_valid(*h)) pfa_free_pro_file(h);
  return status;
}

}  // namespace

extern "C" int32_t prodevtest_get_header(const char* file_name, char** header, int32_t* count) {
  const char* shown = file_name != nullptr ? file_name : "";
  // Opening by name allocates the handle, parses the name into it and
  // opens the file for raw bytes, without transcoding; a failure of any of
  // these leaves no handle and is reported as the open's.
  pfa* h = file_name != nullptr ? pfa_open_name(file_name, "rb", 0) : nullptr;
  if (h == nullptr) {
    dbg_order_debug_msg(kName, "pfa_fopen of %s returned %d\n", shown, PFA_E_CANT_OPEN);
    return 0;
  }
  // Read aside, so that a failed call leaves the header of the last good one.
  char bytes[kHeaderSize];
  int32_t got = 0;
  int32_t status = read_bytes(h, bytes, kHeaderSize, &got);
  if (status != PFA_E_NO_ERROR) {
    dbg_order_debug_msg(kName, "pfa_read_file on %s returned %d\n", shown, status);
    dispose(&h);
    return 0;
  }
  status = dispose(&h);
  if (status != PFA_E_NO_ERROR) {
    dbg_order_debug_msg(kName, "pfa_dispose returned %d\n", status);
    return 0;
  }
  memcpy(g_header, bytes, static_cast<size_t>(got));
  if (header != nullptr) *header = g_header;
  if (count != nullptr) *count = got;
  return 1;
}

extern "C" int32_t prodevtest_header_readable(const char* file_name) {
  char* header = nullptr;
  int32_t count = 0;
  return prodevtest_get_header(file_name, &header, &count);
}

extern "C" int32_t prodevtest_header_readable2(const char* file_name) { return prodevtest_header_readable(file_name); }
