// The four-digit hexadecimal JIS notation of a Japanese session's
// character ("3021" for the character whose EUC-JP code is B0 A1).
#include <string.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "basictk/baselib/srcrtl/btkvsprintf.h"
#include "runtime/encoding/language/lang_session.h"
#include "runtime/encoding/language/running_mode.h"
#include "runtime/encoding/strings/conv_dispatch.h"
#include "runtime/encoding/strings/str_general.h"
#include "runtime/encoding/tables/jis_codes.h"
#include "runtime/encoding/session/jis_hex.h"
#include "runtime/encoding/strings/euc_strings.h"
#include "runtime/text/pro_format.h"

namespace {

// Converts between one character and its four hexadecimal JIS digits, working only while the
// session language is number 1. Both directions go through the EUC form, which has 0x80 added to
// each byte of a two-byte code, and in "Unicode" mode they also translate between UTF-16 and the C
// library's wide characters. Failures return 0 after the output has been reset.
bool japanese_session() { return lang_get_session_language() == 1; }

// Two lowercase hexadecimal digits of a byte.
void two_digits(char* out, unsigned byte) {
  // Padding is done by hand, and the value must stay below 256 to give two digits.
  if (byte > 15)
    btk_sprintf(out, "%2x", byte);
  else if (byte > 0)
    btk_sprintf(out, "0%1x", byte);
  else
    btk_sprintf(out, "00");
}

}  // namespace

extern "C" int32_t btk_jis_hex_to_wchar(char16_t* output, const char* text) {
  if (output == nullptr) return 0;
  output[0] = 0;
  unsigned first = 0, second = 0;
  if (text == nullptr || !japanese_session() || pro_sscanf(text, "%2x%2x", &first, &second) != 2) return 0;
  uint32_t code = 0;
  // For "3021" the bytes 0x30 and 0x21 become 0xB0 and 0xA1, so code is 0xB0A1. With a first byte
  // of 0, as in "0041", the second is used unchanged.
  if (first != 0) {
    code = (first + 0x80) << 8;
    second += 0x80;
  }
  if (second != 0) code += second;
  char16_t unit = static_cast<char16_t>(code);
  wc16towc32(&unit);
  if (btk_running_mode_is_legacy()) {
    output[0] = unit;
    return 1;
  }
  // "Unicode" mode: the C library's wide form into UTF-16.
  char16_t units[4] = {};
  int32_t length = 0;
  // One or two units are accepted, so the caller's output needs room for two.
  if (btk_os_wcs_to_wcs(units, 4, &length, &unit, 1) != 0 || length < 1 || length > 2) return 0;
  memcpy(output, units, static_cast<size_t>(length) * sizeof(char16_t));
  return length;
}

extern "C" int32_t btk_wchar_to_jis_hex(char* text, char16_t* c, int32_t, int32_t) {
  if (text == nullptr) return 0;
  // The caller's buffer needs five bytes; this text remains when a later step fails.
  strcpy(text, "0000");
  if (c == nullptr || !japanese_session()) return 0;
  if (!btk_running_mode_is_legacy()) {
    char16_t units[4] = {};
    int32_t length = 0, loss = 0;
    // Reads one UTF-16 unit and refuses a lossy result. On success the caller's character is
    // overwritten with the converted one.
    const int32_t status = btk_wcs_to_os_wcs(units, 4, &length, c, 1, 0, &loss);
    if (status != 0 || length < 1 || loss != 0) return 0;
    *c = units[0];
  }
  char16_t code = static_cast<char16_t>(unicode_to_wchar(*c));
  pro_euc_code_check(&code);
  unsigned high = (code >> 8) & 0xFF;
  unsigned low = code & 0xFF;
  if (high > 0x80) {
    high -= 0x80;
    // The mask keeps the low byte within two digits even when it was below 0x80. For 0xB0A1 the
    // halves are 0x30 and 0x21, giving "3021".
    low = (low - 0x80) & 0xFF;
  }
  char high_text[4], low_text[4];
  two_digits(high_text, high);
  two_digits(low_text, low);
  btk_sprintf(text, "%s%s", high_text, low_text);
  return 1;
}
