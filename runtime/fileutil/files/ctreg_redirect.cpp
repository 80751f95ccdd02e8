// Registry values of the toolkit under "Software\ZIV" through wrappers that,
// in regression runs and under debug mode -151, move every value into a
// test subkey named after the current directory, so that test runs neither
// see nor disturb the user's values and runs in different directories stay
// apart.
#include <string.h>

#include "binding/startup/report/tk_runmode.h"
#include "binding/startup/report_state/run_modes.h"
#include "runtime/fileaccess/pfa.h"
#include "runtime/fileaccess/names/pfa_cur_dir.h"
#include "runtime/platform/portmap/ziv_portmap.h"
#include "runtime/fileutil/files/ctreg.h"

namespace {

constexpr int32_t kRedirectDebugMode = -151;
constexpr size_t kTailLength = 32;
constexpr int32_t kWorkBytes = 1024;
constexpr char kPrefix[] = "regtest\\";

// Built at the first redirected call and kept for the whole process, so a
// later change of directory keeps the runs' values together.
char g_subkey[sizeof kPrefix + kTailLength];
bool g_built = false;

void build_subkey() {
  char full[PFA_NAME_SIZE + 4] = "";
  pfa* cur_dir = pfa_get_cur_dir();
  if (cur_dir == nullptr || pfa_get_full_name(cur_dir, full) != PFA_E_NO_ERROR) full[0] = '\0';
  const size_t length = strlen(full);
  const char* tail = length >= kTailLength ? full + length - kTailLength : full;
  strcpy(g_subkey, kPrefix);
  char* out = g_subkey + strlen(kPrefix);
  for (; *tail != '\0'; ++tail) *out++ = *tail == '\\' ? ' ' : *tail;
  *out = '\0';
  g_built = true;
}

}  // namespace

extern "C" int32_t ctreg_redirect_active(void) {
  return run_mode_is_regression() != 0 || is_debug_mode_on(kRedirectDebugMode) != 0 ? 1 : 0;
}

extern "C" int32_t ctreg_test_subkey(const char** subkey) {
  if (ctreg_redirect_active() == 0) return 0;
  if (!g_built) build_subkey();
  if (subkey != nullptr) *subkey = g_subkey;
  return 1;
}

extern "C" int32_t ctreg_set_string(const char* subkey, const char* value_name, const char* text) {
  ctreg_test_subkey(&subkey);
  return ziv_reg_set_string(subkey, value_name, text);
}

extern "C" int32_t ctreg_get_string(const char* subkey, const char* value_name, char* buffer, int32_t size) {
  ctreg_test_subkey(&subkey);
  char work[kWorkBytes] = "";
  int32_t result = ziv_reg_get_string(subkey, value_name, work);
  // A text that does not fit the caller's buffer is a failure, and the
  // buffer stays as it was.
  if (result == 1 && (buffer == nullptr || size <= 0 || strlen(work) >= static_cast<size_t>(size))) result = 0;
  if (result == 1) strcpy(buffer, work);
  return result;
}

extern "C" int32_t ctreg_delete_value(const char* subkey, const char* value_name) {
  ctreg_test_subkey(&subkey);
  return ziv_reg_delete_value(subkey, value_name);
}
