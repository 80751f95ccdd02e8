// The four process-wide values of the file utilities: the quiet flag, the
// setting, the level and the mark. Each starts at 0 and lives as long as the
// library.
#include "runtime/fileutil/file_settings.h"
#include "runtime/fileutil/quiet_flag.h"

namespace {

int32_t g_quiet = 0;
int32_t g_setting = 0;
int32_t g_level = 0;
int32_t g_mark = 0;

}  // namespace

extern "C" int32_t get_quiet_flag(void) { return g_quiet; }

extern "C" int32_t set_quiet_flag(int32_t value) {
  g_quiet = value;
  return value;
}

extern "C" int32_t file_setting_get(void) { return g_setting; }

extern "C" int32_t file_setting_set(int32_t value) {
  const int32_t previous = g_setting;
  g_setting = value;
  return previous;
}

extern "C" int32_t file_level_get(void) { return g_level; }

// Readers rely on the level staying within -1..9.
extern "C" int32_t file_level_set(int32_t value) {
  const int32_t previous = g_level;
  g_level = value < -1 ? -1 : (value > 9 ? 9 : value);
  return previous;
}

// Nothing reads the mark; it is kept for callers that set it.
extern "C" int32_t file_mark_set(int32_t value) {
  g_mark = value;
  return g_mark;
}
