// Desktop settings of the machine: whether the file browser shows hidden
// files (read once per process), and a short text naming the platform.
#include "basictk/baselib/srcrtl/btkvsprintf.h"
#include "binding/startup/report/tk_dbg.h"
#include "emu/win32/registry/registry.h"
#include "runtime/encoding/strings/btk_conv.h"
#include "runtime/fileutil/files/ctreg.h"
#include "runtime/platform/hostinfo/pro_host_info.h"

namespace {

constexpr char kName[] = "ctreg_get_display_hidden";
constexpr char kAdvanced[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced";

// -1 until read; afterwards 1 (show) or 0 (hide). A failed read leaves 1.
int32_t g_display_hidden = -1;

}  // namespace

extern "C" int32_t ctreg_get_display_hidden(void) {
  if (g_display_hidden == 0 || g_display_hidden == 1) return g_display_hidden;
  g_display_hidden = 1;
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kAdvanced, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
    dbg_info_msg(kName, "RegOpenKeyEx failed");
    return 1;
  }
  int32_t value = 0;
  DWORD size = sizeof value;
  const LONG read = RegQueryValueExA(key, "Hidden", nullptr, nullptr, reinterpret_cast<LPBYTE>(&value), &size);
  RegCloseKey(key);
  if (read != ERROR_SUCCESS) {
    dbg_info_msg(kName, "RegQueryValueEx failed");
    return 1;
  }
  if (value == 1) return 1;
  if (value == 2) return g_display_hidden = 0;
  dbg_err_crash_fmt(kName, "unexpected %d", value);
  return 1;
}

extern "C" int32_t get_platform_text_w(char16_t* buffer) {
  if (buffer == nullptr) return 92;
  const pro_system_info* system = pro_system_description();
  char text[CTREG_PLATFORM_TEXT_SIZE];
  const int32_t length =
      btk_sprintf(text, "%.15s_%.15s_%.15s_%.15s", system->unused, system->os_name, system->version, system->build);
  btk_str_to_wstr(buffer, text);
  return length + 1;
}
