// strtows: narrow text of a "Legacy" session into wide text, routed by the
// session language.
#include <string.h>

#include "binding/startup/services/tk_services.h"
#include "emu/win32/text/codepage.h"
#include "emu/crt/crt_locale.h"
#include "runtime/encoding/tables/jis_codes.h"
#include "runtime/encoding/strings/euc_strings.h"
#include "runtime/encoding/language/lang_session.h"
#include "runtime/encoding/language/language_table.h"
#include "runtime/encoding/strings/legacy_route_internal.h"
#include "runtime/encoding/strings/str_general.h"

namespace {

// Bytes as units of the same value; 0x80 is the euro sign.
void bytes_to_units(char16_t* out, const char* in) {
  for (; *in != '\0'; ++in) {
    const unsigned char c = static_cast<unsigned char>(*in);
    *out++ = c == 0x80 ? char16_t{0x20AC} : char16_t{c};
  }
  *out = 0;
}

// The C library's mbtowc, character by character; escape runs are copied.
// A character it refuses ends the text there.
void clib_to_units(char16_t* out, const char* in) {
  while (*in != '\0') {
    if (*in == 0x01) {
      while (*in != '\0' && *in != 0x02) *out++ = static_cast<unsigned char>(*in++);
      if (*in == 0x02) *out++ = static_cast<unsigned char>(*in++);
      continue;
    }
    char16_t unit = 0;
    const int used = crt_mbtowc(&unit, in, 3);
    if (used <= 0) break;
    *out++ = unit;
    in += used;
  }
  *out = 0;
}

void code_page_to_units(char16_t* out, const char* in, int32_t language) {
  const UINT code_page = static_cast<UINT>(lang_get_code_page(language));
  const size_t room = strlen(in) + 1;
  const int n = MultiByteToWideChar(code_page, MB_PRECOMPOSED, in, -1, out,
                                    room > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(room));
  if (n < 1) {
    btk_print_code_page_error("strtows");
    out[0] = 0;
  }
}

}  // namespace

extern "C" char16_t* strtows(char16_t* destination, const char* source) {
  if (destination == nullptr || source == nullptr) {
    tk_console_printf("STRTOWS :Illegal NULL pointer !!!");
    if (destination != nullptr) destination[0] = 0;
    return destination;
  }
  const int32_t language = lang_get_session_language();
  switch (btk_legacy_route_of(language)) {
    case BTK_ROUTE_EUC: euc_str_to_unicode_str(destination, source); break;
    case BTK_ROUTE_CODE_PAGE: code_page_to_units(destination, source, language); break;
    case BTK_ROUTE_BYTES: bytes_to_units(destination, source); break;
    case BTK_ROUTE_CLIB: clib_to_units(destination, source); break;
  }
  return destination;
}
