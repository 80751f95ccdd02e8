// Single characters between narrow text of the session and wide units.
#include "binding/startup/services/tk_services.h"
#include "emu/win32/text/codepage.h"
#include "emu/win32/core/lasterror.h"
#include "runtime/encoding/language/lang_session.h"
#include "runtime/encoding/language/language_table.h"
#include "runtime/encoding/language/running_mode.h"
#include "runtime/encoding/strings/str_general.h"
#include "runtime/text/pro_mbtowc.h"
#include "runtime/text/btk_utf8_rtl.h"

// Converts one character between narrow text and a wide unit, with the running mode choosing the
// route in both directions. Outside legacy mode the UTF-8 routines do the work; in legacy mode the
// session's EUC flag or code page decides how a unit is written.
extern "C" int32_t btk_mbtowc_by_mode(char16_t* destination, const char* source, int32_t size) {
  if (btk_running_mode_is_legacy()) return pro_mbtowc(destination, source, size);
  // A negative size becomes 0, since the cast alone would turn it into a huge length.
  return btk_utf8_mbtowc(destination, source, size < 0 ? 0 : static_cast<size_t>(size));
}

extern "C" int32_t pro_wctomb(char* destination, char16_t unit) {
  if (!btk_running_mode_is_legacy()) return btk_utf8_wctomb(destination, unit);
  if (pro_get_euc_flag()) return pro_euc_code_to_bytes(destination, unit);
  const UINT code_page = static_cast<UINT>(lang_get_code_page(-1));
  // Up to 4 bytes may be written and no terminator is added, as the input length is given as 1.
  const int n = WideCharToMultiByte(code_page, 0, &unit, 1, destination, 4, nullptr, nullptr);
  if (n > 0) return n;
  tk_console_printf("pro_wctomb:Error - %d\n", static_cast<int>(GetLastError()));
  return -1;
}
