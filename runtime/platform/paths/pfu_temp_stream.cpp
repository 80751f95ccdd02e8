// A temporary file beside a target, for a replacement written whole
// before it is renamed over the target.
#include "emu/win32/core/handle.h"
#include "emu/win32/core/lasterror.h"
#include "runtime/encoding/os/os_wrappers.h"
#include "runtime/platform/paths/pfu_identity.h"
#include "runtime/platform/paths/pfu_path_internal.h"

namespace {

constexpr int32_t kTries = 4;
constexpr int32_t kBuffer = 512;

}  // namespace

extern "C" PF_Status pfu_open_temp_sibling(const char* target, char* temp, PF_File_Ptr* stream) {
  *stream = nullptr;
  SECURITY_ATTRIBUTES inherit = {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  // Another name is tried only when one is taken: with 64 random bits that
  // is someone who made it on purpose.
  for (int32_t i = 0; i < kTries; ++i) {
    const int32_t named = pfu_temp_sibling(target, temp, PFU_PATH_SIZE);
    if (named != 1) return named < 0 ? PF_IO_ERROR : PF_NAME_TOO_LONG;
    HANDLE h = btk_CreateFile(temp, GENERIC_WRITE, 0, &inherit, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      if (GetLastError() == ERROR_FILE_EXISTS) continue;
      return pfu_os_failure_status();
    }
    char absolute[PFU_PATH_SIZE];
    PF_Status status = pfu_make_abs_path(temp, absolute);
    if (status == PF_OK) {
      pfu_fdopen(h, PF_NULL_Descriptor, absolute, PFU_WRITE_NEW, PFU_DISK_FILE, PFU_BINARY, kBuffer, stream);
      if (*stream != nullptr) return PF_OK;
      status = PF_NO_MEMORY;
    }
    CloseHandle(h);
    btk_DeleteFile(temp);
    return status;
  }
  return PF_EXISTS;
}
