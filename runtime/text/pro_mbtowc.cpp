// Single characters between narrow text of the session and wide units.
#include "binding/startup/report/tk_dbg.h"
#include "binding/startup/services/tk_services.h"
#include "emu/win32/text/codepage.h"
#include "emu/win32/core/lasterror.h"
#include "runtime/encoding/language/lang_session.h"
#include "runtime/encoding/language/language_table.h"
#include "runtime/encoding/language/running_mode.h"
#include "runtime/encoding/strings/str_general.h"
#include "runtime/text/pro_mbtowc.h"
#include "runtime/text/btk_utf8_rtl.h"

extern "C" int32_t pro_mbtowc(char16_t* destination, const char* source, int32_t size) {
  if (source == nullptr) return -1;
  const unsigned char lead = static_cast<unsigned char>(source[0]);
  if (destination == nullptr) return pro_euc_char_len(lead);
  if (lang_get_session_language() == 1) {
    const int32_t used = pro_euc_bytes_to_code(destination, source, size);
    return used != 0 ? used : -1;
  }
  const UINT code_page = static_cast<UINT>(lang_get_code_page(-1));
  // A lead byte takes the next byte with it (at worst the terminator).
  const int32_t length = IsDBCSLeadByteEx(code_page, lead) ? 2 : 1;
  if (size != -1 && size < length)
    dbg_order_debug_msg("pro_mbtowc", "input spec says convert <=%d bytes; local rule says convert more (%d)", size,
                        length);
  if (MultiByteToWideChar(code_page, MB_PRECOMPOSED, source, length, destination, 1) > 0) return length;
  tk_console_printf("pro_mbtowc:Error - %d\n", static_cast<int>(GetLastError()));
  return -1;
}

extern "C" int32_t btk_mbtowc_by_mode(char16_t* destination, const char* source, int32_t size) {
  if (btk_running_mode_is_legacy()) return pro_mbtowc(destination, source, size);
  return btk_utf8_mbtowc(destination, source, size < 0 ? 0 : static_cast<size_t>(size));
}

extern "C" int32_t pro_wctomb(char* destination, char16_t unit) {
  if (!btk_running_mode_is_legacy()) return btk_utf8_wctomb(destination, unit);
  if (pro_get_euc_flag()) return pro_euc_code_to_bytes(destination, unit);
  const UINT code_page = static_cast<UINT>(lang_get_code_page(-1));
  const int n = WideCharToMultiByte(code_page, 0, &unit, 1, destination, 4, nullptr, nullptr);
  if (n > 0) return n;
  tk_console_printf("pro_wctomb:Error - %d\n", static_cast<int>(GetLastError()));
  return -1;
}
