// wstostr: wide text into narrow text of a "Legacy" session, routed by the
// session language.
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

// WC_COMPOSITECHECK | WC_DEFAULTCHAR: unmappable characters become the code
// page's default character.
constexpr DWORD kDefaultCharFlags = 0x240;

// The low byte of each unit; U+20AC is 0x80.
void units_to_bytes(char* out, const char16_t* in) {
  for (; *in != 0; ++in) *out++ = *in == 0x20AC ? static_cast<char>(0x80) : static_cast<char>(*in & 0xFF);
  *out = '\0';
}

// The C library's wctomb, unit by unit; escape runs are copied as bytes. A
// unit it refuses ends the text there.
void clib_to_bytes(char* out, const char16_t* in) {
  while (*in != 0) {
    if (*in == 0x01) {
      while (*in != 0 && *in != 0x02) *out++ = static_cast<char>(*in++ & 0xFF);
      if (*in == 0x02) *out++ = static_cast<char>(*in++);
      continue;
    }
    const int n = crt_wctomb(out, *in);
    if (n < 0) break;
    out += n;
    ++in;
  }
  *out = '\0';
}

void code_page_to_bytes(char* out, const char16_t* in, int32_t language) {
  const UINT code_page = static_cast<UINT>(lang_get_code_page(language));
  int64_t room = 0;
  while (in[room] != 0) ++room;
  room = room * 4 + 1;
  const int n = WideCharToMultiByte(code_page, kDefaultCharFlags, in, -1, out,
                                    room > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(room), nullptr, nullptr);
  if (n < 1) {
    btk_print_code_page_error("wstostr");
    out[0] = '\0';
  }
}

}  // namespace

extern "C" char* wstostr(char* destination, const char16_t* source, int32_t target) {
  if (destination == nullptr || source == nullptr) {
    tk_console_printf("WSTOSTR :  Illegal NULL pointer !!!");
    if (destination != nullptr) destination[0] = '\0';
    return destination;
  }
  const int32_t language = lang_get_session_language();
  switch (btk_legacy_route_of(language)) {
    case BTK_ROUTE_EUC:
      if (target == 1)
        unicode_str_to_multibyte_str(destination, source);
      else
        unicode_str_to_euc_str(destination, source);
      break;
    case BTK_ROUTE_CODE_PAGE: code_page_to_bytes(destination, source, language); break;
    case BTK_ROUTE_BYTES: units_to_bytes(destination, source); break;
    case BTK_ROUTE_CLIB: clib_to_bytes(destination, source); break;
  }
  return destination;
}

extern "C" char* wstostr_default(char* destination, const char16_t* source) { return wstostr(destination, source, 0); }
