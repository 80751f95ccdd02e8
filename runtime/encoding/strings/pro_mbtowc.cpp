// One narrow character of the session into one wide unit: the packed EUC
// code in a Japanese session, else the session code page's character.
#include "binding/startup/report/tk_dbg.h"
#include "binding/startup/services/tk_services.h"
#include "emu/win32/core/lasterror.h"
#include "emu/win32/text/codepage.h"
#include "runtime/encoding/language/lang_session.h"
#include "runtime/encoding/language/language_table.h"
#include "runtime/encoding/strings/str_general.h"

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
