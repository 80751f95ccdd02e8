// Opening a file as a stream.
#include "binding/startup/report/tk_msg.h"
#include "emu/win32/files/files.h"
#include "emu/win32/core/handle.h"
#include "runtime/encoding/os/os_wrappers.h"
#include "runtime/platform/paths/pfu_path.h"
#include "runtime/text/pro_strutil.h"

namespace {

// Opens a disk file in steps: request_of maps the access code to a system access and disposition,
// btk_CreateFile opens the handle, and pfu_fdopen wraps it in a stream under its absolute name.
// Until that stream exists the handle belongs to pfu_fopen, which closes it on each failure.
struct Open_Request {
  DWORD access;
  DWORD disposition;
};

// The operating-system request of an access code; false for a code that
// has none.
bool request_of(int32_t access, Open_Request* r) {
  switch (access) {
    case PFU_READ: *r = {GENERIC_READ, OPEN_ALWAYS}; return true;
    case PFU_WRITE:
    case PFU_APPEND: *r = {GENERIC_WRITE, OPEN_ALWAYS}; return true;
    case PFU_READ_WRITE:
    case PFU_READ_APPEND: *r = {GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS}; return true;
    // CREATE_ALWAYS empties a file that already exists.
    case PFU_WRITE_NEW: *r = {GENERIC_WRITE, CREATE_ALWAYS}; return true;
    case PFU_READ_WRITE_NEW: *r = {GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS}; return true;
    // CREATE_NEW fails when the name exists. No access is asked because the handle is closed at
    // once.
    case PFU_CREATE: *r = {0, CREATE_NEW}; return true;
    default: return false;
  }
}

}  // namespace

extern "C" PF_Status pfu_fopen(const char* path, int32_t access, int32_t mode, int32_t buffer_size,
                               PF_File_Ptr* stream) {
  if (stream == nullptr) return PF_INVALID_ARG;
  *stream = nullptr;
  char name[PFU_PATH_SIZE];
  pfu_path_copy(name, path);
  pro_convert_separators(name, PRO_SEPARATORS_BACKSLASH, 0);
  if (mode != PFU_TEXT && mode != PFU_BINARY) {
    msg_report_fatal("pfu_fopen", "Not text or binary file.");
    return PF_TRAP;
  }
  Open_Request request;
  if (!request_of(access, &request)) {
    msg_report_fatal("pfu_fopen", "bad access %d", access);
    return PF_TRAP;
  }
  if (buffer_size < 0) return PF_INVALID_ARG;
  // No sharing: a second open of the same file fails while this one lives.
  SECURITY_ATTRIBUTES inherit = {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE handle =
      btk_CreateFile(name, request.access, 0, &inherit, request.disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return pfu_os_failure_status();
  // Only the file's creation was wanted, so success here leaves *stream null.
  if (access == PFU_CREATE) {
    CloseHandle(handle);
    return PF_OK;
  }
  char absolute[PFU_PATH_SIZE];
  // The stored name is made absolute so that it still names this file after the current directory
  // changes.
  PF_Status status = pfu_make_abs_path(name, absolute);
  if (status != PF_OK) {
    CloseHandle(handle);
    return status;
  }
  pfu_fdopen(handle, PF_NULL_Descriptor, absolute, access, PFU_DISK_FILE, mode, buffer_size, stream);
  // The stream pointer is the only sign of failure taken from pfu_fdopen, and a null one is
  // reported as lack of memory.
  if (*stream == nullptr) {
    CloseHandle(handle);
    return PF_NO_MEMORY;
  }
  // Origin 2 is the end of the file. If the seek fails, its status is returned with *stream still
  // set, so the caller has a stream to close.
  if (access == PFU_APPEND || access == PFU_READ_APPEND) return pfu_fseek(*stream, 0, 2);
  return PF_OK;
}
