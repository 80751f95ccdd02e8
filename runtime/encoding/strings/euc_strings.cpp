// The string conversions of a Japanese "Legacy" session: EUC-JP text and
// wide text, through code page 932 and the JIS byte arithmetic.
#include "binding/startup/services/tk_services.h"
#include "emu/win32/text/codepage.h"
#include "emu/win32/core/lasterror.h"
#include "runtime/encoding/tables/jis_codes.h"
#include "runtime/encoding/strings/euc_strings.h"
#include "runtime/encoding/language/lang_session.h"
#include "runtime/encoding/language/language_table.h"
#include "runtime/encoding/strings/str_general.h"

namespace {

// Converts whole strings and single characters between the session's narrow text and wide units.
// In a Japanese session EUC pairs are turned into Shift-JIS through JIS before they are decoded,
// and the way back runs in reverse; other sessions use their own code page directly. Both
// functions that write narrow text share encode and differ only in its euc flag, while copy_run
// carries escape runs past the conversion. The string functions take no capacity, so the caller
// must have sized the destination.
constexpr UINT kShiftJis = 932;

bool japanese_session() { return lang_get_session_language() == 1; }
bool in_range(unsigned c, unsigned low, unsigned high) { return c >= low && c <= high; }

// One Shift-JIS character (1 or 2 bytes) as one unit; 0 when it does not
// decode to exactly one unit.
char16_t decode_932(const unsigned char* bytes, int count) {
  // Room for two units lets a character that decodes to two be told from one that decodes to one.
  char16_t unit[2] = {0, 0};
  const int n = MultiByteToWideChar(kShiftJis, MB_PRECOMPOSED, reinterpret_cast<const char*>(bytes), count, unit, 2);
  return n == 1 ? unit[0] : 0;
}

// Copies an escape run (0x01 up to and with the next 0x02, or to the end)
// element for element; the input position after it.
template <typename Out, typename In>
const In* copy_run(Out** out, const In* in) {
  while (*in != 0 && *in != 0x02) *(*out)++ = static_cast<Out>(*in++ & 0xFF);
  // An unclosed run stops on the terminator without consuming it, so the caller's loop ends there.
  if (*in == 0x02) *(*out)++ = static_cast<Out>(*in++);
  return in;
}

// Wide text into the session's code page, optionally rewritten as EUC-JP.
char* encode(char* destination, const char16_t* source, bool euc, const char* name) {
  const bool japanese = japanese_session();
  const UINT code_page = static_cast<UINT>(lang_get_code_page(-1));
  char* out = destination;
  const char16_t* in = source;
  while (*in != 0) {
    if (*in == 0x01) {
      in = copy_run(&out, in);
      continue;
    }
    unsigned char bytes[4];
    // Each unit is converted alone, so the two halves of a surrogate pair never meet in one call.
    const int n = WideCharToMultiByte(code_page, 0, in, 1, reinterpret_cast<char*>(bytes), 4, nullptr, nullptr);
    // The step comes before the error check; otherwise the continue below would try the same unit
    // forever.
    ++in;
    if (n < 1) {
      tk_console_printf("%s:Error - %d\n", name, static_cast<int>(GetLastError()));
      *out++ = ' ';
      continue;
    }
    // Half-width katakana is one byte in Shift-JIS but needs the prefix 0x8E in EUC, where the
    // bare byte would read as the start of a pair: B1 becomes 8E B1.
    if (euc && japanese && n == 1 && in_range(bytes[0], 0xA1, 0xDF)) {
      *out++ = static_cast<char>(0x8E);
      *out++ = static_cast<char>(bytes[0]);
    } else if (euc && japanese && n == 2) {
      // Rewrites both bytes in place; the high bits added afterwards make EUC of JIS: 82 A0
      // becomes 24 22, then A4 A2.
      btk_sjis_to_jis(&bytes[0], &bytes[1]);
      *out++ = static_cast<char>(bytes[0] | 0x80);
      *out++ = static_cast<char>(bytes[1] | 0x80);
    } else {
      for (int i = 0; i < n; ++i) *out++ = static_cast<char>(bytes[i]);
    }
  }
  *out = '\0';
  return destination;
}

}  // namespace

extern "C" char16_t* euc_str_to_unicode_str(char16_t* destination, const char* source) {
  char16_t* out = destination;
  const unsigned char* in = reinterpret_cast<const unsigned char*>(source);
  if (japanese_session()) {
    while (*in != 0) {
      if (*in == 0x01) {
        in = copy_run(&out, in);
        continue;
      }
      const unsigned b = in[0];
      // Reading in[1] is within the text because in[0] is not 0; at worst it is the terminator,
      // which fails the range test.
      if (in_range(b, 0xA1, 0xFE) && in_range(in[1], 0xA1, 0xFE)) {
        unsigned char pair[2] = {static_cast<unsigned char>(b & 0x7F), static_cast<unsigned char>(in[1] & 0x7F)};
        // The reverse of the step in encode: A4 A2 loses its high bits to give 24 22, which
        // becomes 82 A0 for code page 932.
        btk_jis_to_sjis(&pair[0], &pair[1]);
        *out++ = decode_932(pair, 2);
        in += 2;
      } else if (b == 0x8E && in_range(in[1], 0xA1, 0xDF)) {
        *out++ = decode_932(in + 1, 1);
        in += 2;
      } else if (b == 0x8E && in[1] != 0) {
        *out++ = decode_932(in, 2);
        in += 2;
      } else {
        *out++ = decode_932(in, 1);
        in += 1;
      }
    }
  } else {
    // Another session's code page; a failure ends the text there.
    const UINT code_page = static_cast<UINT>(lang_get_code_page(-1));
    while (*in != 0) {
      if (*in == 0x01) {
        in = copy_run(&out, in);
        continue;
      }
      // A lead byte right before the terminator counts as one byte, so that the input never steps
      // over the end.
      const int count = IsDBCSLeadByteEx(code_page, *in) && in[1] != 0 ? 2 : 1;
      if (MultiByteToWideChar(code_page, MB_PRECOMPOSED, reinterpret_cast<const char*>(in), count, out, 1) < 1) {
        tk_console_printf("euc_str_to_unicode_str:Error - %d\n", static_cast<int>(GetLastError()));
        // The units written so far stay, and the terminator is stored after them.
        break;
      }
      ++out;
      in += count;
    }
  }
  *out = 0;
  return destination;
}

extern "C" char* unicode_str_to_euc_str(char* destination, const char16_t* source) {
  return encode(destination, source, true, "unicode_str_to_euc_str");
}

extern "C" char* unicode_str_to_multibyte_str(char* destination, const char16_t* source) {
  return encode(destination, source, false, "unicode_str_to_multibyte_str");
}

extern "C" int32_t unicode_to_wchar(char16_t c) {
  const int32_t language = lang_get_session_language();
  if (language == 1) {
    unsigned char bytes[4];
    const int n = WideCharToMultiByte(kShiftJis, 0, &c, 1, reinterpret_cast<char*>(bytes), 4, nullptr, nullptr);
    if (n < 1) {
      tk_console_printf("unicode_to_wchar:Error - %d\n", static_cast<int>(GetLastError()));
      return 0;
    }
    char euc[3] = {};
    if (n == 1) {
      // Bytes outside the katakana range are their own code and need no packing.
      if (!in_range(bytes[0], 0xA1, 0xDF)) return bytes[0];
      euc[0] = static_cast<char>(0x8E);
      euc[1] = static_cast<char>(bytes[0]);
    } else {
      btk_sjis_to_jis(&bytes[0], &bytes[1]);
      euc[0] = static_cast<char>(bytes[0] | 0x80);
      euc[1] = static_cast<char>(bytes[1] | 0x80);
    }
    char16_t packed = 0;
    // The session is Japanese here, so pro_mbtowc takes its EUC path: 8E B1 packs to 0x00B1 and A4
    // A2 to 0xA4A2.
    return pro_mbtowc(&packed, euc, 2) < 0 ? 0 : packed;
  }
  if (lang_is_multibyte_language(language)) {
    // The status of the call below is not looked at: it stores the character before converting, so
    // a failure returns the character itself.
    char16_t packed = c;
    pro_wchar_to_euc_code(&packed, c);
    return packed;
  }
  if (language == 12) {
    const char16_t text[2] = {c, 0};
    char bytes[8] = {};
    wstostr(bytes, text, 0);
    // The unsigned cast keeps a byte from 0x80 up positive: 0xE0 gives 224, not -32.
    return static_cast<unsigned char>(bytes[0]);
  }
  return c;
}
