// The probe-file write test of a directory: a new file made, closed and
// deleted, the directory's times set back afterwards.
#include <string.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "runtime/fileaccess/record/pfa.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/listing/pfa_dir_cache.h"
#include "runtime/fileaccess/streams/pfa_open.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/names/pfafs_props.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/listing/pfa_listing.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/fileaccess/objects/pfa_ops.h"
#include "runtime/fileaccess/versions/pfa_version.h"

namespace {

// The process-wide handle the probe is parsed into, reused.
pfa* g_probe = nullptr;

}  // namespace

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
  if (cut) dir[n - 1] = '\\';
  const int32_t known = pfa_dir_cache_get_writable(dir);
  if (known == 0 || known == 1) return known;
  struct __utimbuf64 times = {st.st_atime, st.st_mtime};
  if (pfa_recycle_pro_file(&g_probe) != PFA_E_NO_ERROR) return 0;
  if (pfa_parse_to_pro_file(g_probe, dir) != PFA_E_NO_ERROR || pfa_set_base_name(g_probe, "write") != 0 ||
      pfa_set_extension(g_probe, "acc") != 0)
    return 0;
  pfa_put_obj_type(g_probe, PFA_OBJ_OTHER);
  // An existing "write.acc" is never touched: the probe takes a version.
  // The probe is made only as a new file ("x"), so a file of the user's
  // under either name is neither truncated nor deleted: it fails the test.
  if (pfa_access(g_probe, 0) == 1) pfa_put_version(g_probe, 937);
  int32_t answer = 0;
  bool left_behind = false;
  pfa_dir_cache_hold(dir);
  if (pfa_fopen(g_probe, 0, "wx") == PFA_E_NO_ERROR) {
    pfa_close(g_probe);
    left_behind = pfa_delete_file(g_probe, 0) != PFA_E_NO_ERROR;
    answer = 1;
  }
  pfa_dir_cache_hold(nullptr);
  // A probe that could not be deleted did change the directory.
  if (left_behind) pfa_dir_cache_drop(dir);
  if (cut) dir[n - 1] = '\0';
  btk_utime(dir, &times);
  if (cut) dir[n - 1] = '\\';
  pfa_dir_cache_set_writable(dir, answer);
  return answer;
}
