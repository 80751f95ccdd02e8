// Access checks of a file for the caller, and the probe-file write test of
// a directory. The check reads the owner, group and other permission bits
// with POSIX precedence and no super-user override (least form until the
// security-descriptor calls of the Windows layer exist); a file system
// without security allows everything.
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "emu/win32/path.h"
#include "emu/win32/volume.h"
#include "runtime/fileaccess/pfa.h"
#include "runtime/fileaccess/pfa_accessors.h"
#include "runtime/fileaccess/pfa_open.h"
#include "runtime/fileaccess/pfa_parse.h"
#include "runtime/fileaccess/pfafs_props.h"

namespace {

// A drive whose file system keeps no security ("FAT", "FAT32").
bool without_security(const char* name) {
  emu_drive_facts facts;
  return name[0] != '\0' && name[1] == ':' && emu_drive_get_facts(name[0], &facts) == 0 &&
         strncmp(facts.file_system, "FAT", 3) == 0;
}

bool in_group(gid_t gid) {
  if (getegid() == gid) return true;
  gid_t groups[256];
  const int n = getgroups(256, groups);
  for (int i = 0; i < n; i++)
    if (groups[i] == gid) return true;
  return false;
}

// The process-wide handle the probe is parsed into, reused.
pfa* g_probe = nullptr;

}  // namespace

extern "C" int32_t pfafs_access_check(const char* name, int32_t desired) {
  if (without_security(name)) return 1;
  DWORD error = 0;
  char* path = emu_path_to_linux_dup(name, &error);
  if (path == nullptr) return 0;
  struct stat st;
  const bool found = stat(path, &st) == 0;
  free(path);
  if (!found) return 0;
  mode_t bits;
  if (st.st_uid == geteuid())
    bits = (st.st_mode >> 6) & 7;
  else if (in_group(st.st_gid))
    bits = (st.st_mode >> 3) & 7;
  else
    bits = st.st_mode & 7;
  const bool wants_write = (desired & 0x2) != 0;
  const bool wants_read = (desired & 0x1) != 0;
  if (wants_write && (bits & 2) == 0) return 0;
  if (wants_read && (bits & 4) == 0) return 0;
  return 1;
}

extern "C" int32_t pfafs_dir_write_test(const char* dir_text) {
  char dir[PFA_NAME_SIZE + 8];
  if (strlen(dir_text) >= PFA_NAME_SIZE) return 0;
  strcpy(dir, dir_text);
  const size_t n = strlen(dir);
  // The separator is cut for stat only; a root keeps it.
  const bool cut = n > 1 && dir[n - 1] == '\\' && dir[n - 2] != ':';
  if (cut) dir[n - 1] = '\0';
  struct _stat64i32 st;
  if (btk_stat(dir, &st) != 0) return 0;
  struct __utimbuf64 times = {st.st_atime, st.st_mtime};
  if (cut) dir[n - 1] = '\\';
  if (pfa_recycle_pro_file(&g_probe) != PFA_E_NO_ERROR) return 0;
  if (pfa_parse_to_pro_file(g_probe, dir) != PFA_E_NO_ERROR || pfa_set_base_name(g_probe, "write") != 0 ||
      pfa_set_extension(g_probe, "acc") != 0)
    return 0;
  pfa_put_obj_type(g_probe, PFA_OBJ_OTHER);
  // An existing "write.acc" is never touched: the probe takes a version.
  if (pfa_access(g_probe, 0) == 1) pfa_put_version(g_probe, 937);
  int32_t answer = 0;
  if (pfa_fopen(g_probe, 0, "w") == PFA_E_NO_ERROR) {
    pfa_close(g_probe);
    pfa_delete_file(g_probe, 0);
    answer = 1;
  }
  if (cut) dir[n - 1] = '\0';
  btk_utime(dir, &times);
  return answer;
}
