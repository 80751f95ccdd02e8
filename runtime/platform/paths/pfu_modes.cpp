// Default modes and the permission interface. Files here carry no mode
// bits the layer could change, so every check reports that nothing needed
// changing.
#include "runtime/platform/paths/pfu_path.h"

namespace {
int32_t g_dir_mode = 0777;
int32_t g_file_mode = 0666;
}  // namespace

extern "C" void pfu_set_default_modes(int32_t dir_mode, int32_t file_mode) {
  g_dir_mode = dir_mode;
  g_file_mode = file_mode;
}

extern "C" void pfu_get_default_dir_mode(int32_t* mode) { *mode = g_dir_mode; }
extern "C" void pfu_get_default_file_mode(int32_t* mode) { *mode = g_file_mode; }

static PF_Status ensure(const char* path) {
  PF_Status status = pfu_stat(path, nullptr);
  return status != PF_OK ? status : PF_NO_CHANGE;
}

extern "C" PF_Status pfu_ensure_access(const char* path, int32_t, int32_t) { return ensure(path); }
extern "C" PF_Status pfu_ensure_access_2(const char* path, int32_t, int32_t) { return ensure(path); }

extern "C" PF_Status pfu_check_parent(const char* path, int32_t, char* parent, int32_t* saved_mode, int32_t* changed) {
  PF_Status status = pfu_dir_part(path, parent, nullptr);
  if (status != PF_OK) return status;
  // Nothing was changed, so the saved mode is never given back.
  *saved_mode = 0;
  *changed = 0;
  return PF_OK;
}

extern "C" int32_t pfu_restore_mode(const char*, int32_t) { return 1; }
extern "C" int32_t pfu_modes_equal(int32_t, int32_t) { return 1; }
extern "C" int32_t pfu_noop_1(void*) { return 1; }

extern "C" int32_t pfu_mode_change_owner(const char*, int32_t) { return 0; }
extern "C" int32_t pfu_mode_change_group(const char*, int32_t) { return 0; }
extern "C" int32_t pfu_mode_change_other(const char*, int32_t) { return 0; }
