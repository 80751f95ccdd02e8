// File status and the questions answered from it.
#include <errno.h>
#include <string.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "emu/crt/crt_io.h"
#include "runtime/encoding/os/os_wrappers.h"
#include "runtime/platform/nt_console.h"
#include "runtime/platform/paths/pfu_path_internal.h"

extern "C" PF_Status pfu_stat(const char* path, PF_Stat* status) {
  char native[PFU_PATH_SIZE];
  PF_Status result = pfu_native_path(native, path);
  if (result != PF_OK) return result;
  struct _stat64i32 st;
  if (btk_stat(native, &st) != 0) return errno == CRT_EOVERFLOW ? PF_TOO_BIG_FILE : pfu_errno_to_status();
  if (status == nullptr) return PF_OK;
  memset(status, 0, sizeof *status);
  status->is_dir = (st.st_mode & _S_IFDIR) != 0;
  status->allow[0] = status->allow[1] = status->allow[2] = 1;
  // The C runtime's status follows a symbolic link; the attributes of the
  // name itself tell whether it is one.
  DWORD attributes = btk_GetFileAttributes(native);
  status->is_link = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  status->mtime = st.st_mtime;
  status->size = st.st_size;
  status->owner_class = st.st_uid == nt_getuid() ? 6 : st.st_gid == nt_getgid() ? 3 : 0;
  return PF_OK;
}

static int32_t flag_of(const char* path, int32_t PF_Stat::*flag) {
  PF_Stat status;
  return pfu_stat(path, &status) == PF_OK && status.*flag ? 1 : 0;
}

extern "C" int32_t pfu_is_dir(const char* path) { return flag_of(path, &PF_Stat::is_dir); }
extern "C" int32_t pfu_is_link(const char* path) { return flag_of(path, &PF_Stat::is_link); }
// The allow flags are always 1: only whether the status can be read counts.
extern "C" int32_t pfu_first_allow(const char* path) { return pfu_stat(path, nullptr) == PF_OK; }
extern "C" int32_t pfu_second_allow(const char* path) { return pfu_stat(path, nullptr) == PF_OK; }
extern "C" int32_t pfu_third_allow(const char* path) { return pfu_stat(path, nullptr) == PF_OK; }

extern "C" PF_Status pfu_file_size(const char* path, int32_t* size) {
  PF_Stat status;
  PF_Status result = pfu_stat(path, &status);
  *size = result == PF_OK ? status.size : 0;
  return result;
}
