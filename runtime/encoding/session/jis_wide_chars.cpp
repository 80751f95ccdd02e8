// Single wide characters read from and written to byte streams in the
// session's encoding: UTF-8 in "Unicode" mode, EUC-JP in a Japanese
// "Legacy" session (through code page 932), else the session's code page.
#include "basictk/baselib/srcrtl/btk_port.h"
#include "binding/startup/services/tk_services.h"
#include "emu/crt/crt_stdio.h"
#include "emu/win32/text/codepage.h"
#include "emu/win32/core/lasterror.h"
#include "runtime/encoding/language/lang_session.h"
#include "runtime/encoding/language/language_table.h"
#include "runtime/encoding/language/running_mode.h"
#include "runtime/encoding/strings/str_general.h"
#include "runtime/encoding/tables/jis_codes.h"
#include "runtime/encoding/session/session_file_chars.h"
#include "runtime/text/btk_stdio.h"
#include "runtime/text/btk_utf8_rtl.h"

namespace {

// Reads and writes single characters through byte callbacks, so one routine serves a FILE or
// another byte stream. Reading takes a first byte, lets it decide how many more belong to the
// character, then decodes the group. In a Japanese "Legacy" session pairs pass through JIS codes
// on their way to code page 932, and the writer reverses those steps. The end of the stream is
// 0xFFFF where the result is char16_t and -1 where it is int32_t.
constexpr char16_t kEnd = 0xFFFF;
constexpr UINT kShiftJis = 932;

bool in_range(int32_t c, int32_t low, int32_t high) { return c >= low && c <= high; }

// Bytes of code page 932 as one unit; 0 unless they make exactly one.
char16_t decode_932(const unsigned char* bytes, int count) {
  // Room for two units lets a pair that is really two characters come back as 2 and be refused:
  // 0xB1 0x41 is a katakana and an "A", so the result is 0.
  char16_t unit[2] = {0, 0};
  const int n = MultiByteToWideChar(kShiftJis, MB_PRECOMPOSED, reinterpret_cast<const char*>(bytes), count, unit, 2);
  return n == 1 ? unit[0] : 0;
}

// A Japanese session's character: EUC-JP bytes decoded through code page
// 932. The end of the stream inside a character is the end, not a stale
// byte.
char16_t read_japanese(btk_byte_reader read, void* stream) {
  const int32_t first = read(stream);
  if (first < 0) return kEnd;
  unsigned char bytes[2] = {static_cast<unsigned char>(first), 0};
  if (in_range(first, 0xA1, 0xFE)) {
    const int32_t second = read(stream);
    if (second < 0) return kEnd;
    bytes[1] = static_cast<unsigned char>(second);
    if (in_range(second, 0xA1, 0xFE)) {
      // Clearing the top bits turns EUC-JP into JIS, which then becomes Shift-JIS in place: 0xB0
      // 0xA1 gives 0x30 0x21, then 0x88 0x9F, decoded as U+4E9C.
      bytes[0] &= 0x7F;
      bytes[1] &= 0x7F;
      btk_jis_to_sjis(&bytes[0], &bytes[1]);
    }
    return decode_932(bytes, 2);
  }
  if (first == 0x8E) {
    const int32_t second = read(stream);
    if (second < 0) return kEnd;
    bytes[1] = static_cast<unsigned char>(second);
    // After 0x8E a half-width katakana is its second byte alone: 0x8E 0xB1 gives U+FF71. With a
    // second byte outside that range, 0x8E counts as the lead byte of a code page 932 pair.
    return in_range(second, 0xA1, 0xDF) ? decode_932(bytes + 1, 1) : decode_932(bytes, 2);
  }
  return decode_932(bytes, 1);
}

int32_t file_reader(void* stream) {
  const int32_t c = btk_fgetc(static_cast<FILE*>(stream));
  return c < 0 ? -1 : c & 0xFF;
}

int32_t file_writer(int32_t byte, void* stream) { return crt_fputc(byte, static_cast<FILE*>(stream)); }

}  // namespace

extern "C" int32_t btk_read_utf8_wc(btk_byte_reader read, void* stream) {
  const int32_t first = read(stream);
  if (first < 0) return -1;
  char bytes[4] = {static_cast<char>(first), 0, 0, 0};
  const int32_t length = btk_mb_char_len(first);
  for (int32_t i = 1; i < length && i < 4; ++i) {
    const int32_t next = read(stream);
    if (next < 0) return -1;
    bytes[i] = static_cast<char>(next);
  }
  char16_t unit = 0;
  const int32_t used = btk_utf8_mbtowc(&unit, bytes, static_cast<size_t>(length));
  // No bytes used means the null character, a valid result of 0; a negative count is reported like
  // the end of the stream.
  if (used == 0) return 0;
  return used < 0 ? -1 : unit;
}

extern "C" int32_t btk_read_session_wc(btk_byte_reader read, void* stream, int32_t decode_single) {
  const int32_t first = read(stream);
  if (first < 0) return -1;
  const int32_t language = lang_get_session_language();
  char bytes[3] = {static_cast<char>(first), 0, 0};
  size_t length = 1;
  if (lang_is_multibyte_language(language)) {
    if (IsDBCSLeadByteEx(static_cast<UINT>(lang_get_code_page(language)), static_cast<BYTE>(first))) {
      const int32_t second = read(stream);
      if (second < 0) return -1;
      bytes[1] = static_cast<char>(second);
      length = 2;
    }
  } else if (!decode_single) {
    // A single-byte language hands back the raw byte unless decode_single asks for its character.
    return first;
  }
  char16_t unit = 0;
  return btk_mbtowc(&unit, bytes, length) < 0 ? -1 : unit;
}

extern "C" char16_t fget_unicode_wc(btk_byte_reader read, void* stream) {
  if (!btk_running_mode_is_legacy()) {
    const int32_t c = btk_read_utf8_wc(read, stream);
    return c < 0 ? kEnd : static_cast<char16_t>(c);
  }
  const int32_t language = lang_get_session_language();
  // Japanese branches off here because its stream holds EUC-JP, which code page 932 cannot decode
  // directly.
  if (language == 1) return read_japanese(read, stream);
  const UINT code_page = static_cast<UINT>(lang_get_code_page(language));
  const int32_t first = read(stream);
  if (first < 0) return kEnd;
  unsigned char bytes[2] = {static_cast<unsigned char>(first), 0};
  int count = 1;
  if (IsDBCSLeadByteEx(code_page, bytes[0])) {
    const int32_t second = read(stream);
    if (second < 0) return kEnd;
    bytes[1] = static_cast<unsigned char>(second);
    count = 2;
  }
  char16_t unit = 0;
  // With room for one unit, bytes that decode to more fail as well, and the caller gets the same
  // 0xFFFF as at the end.
  if (MultiByteToWideChar(code_page, MB_PRECOMPOSED, reinterpret_cast<const char*>(bytes), count, &unit, 1) != 1) {
    tk_console_printf("fget_unicode_wc:Error - %d\n", static_cast<int>(GetLastError()));
    return kEnd;
  }
  return unit;
}

extern "C" char16_t fget_unicode_wc_FILE(FILE* file) {
  return file != nullptr ? fget_unicode_wc(file_reader, file) : kEnd;
}

extern "C" char16_t put_unicode_wc(char16_t c, btk_byte_writer write, void* stream) {
  const int32_t language = lang_get_session_language();
  const bool japanese = language == 1;
  const UINT code_page = static_cast<UINT>(lang_get_code_page(language));
  unsigned char bytes[4];
  const int n = WideCharToMultiByte(code_page, 0, &c, 1, reinterpret_cast<char*>(bytes), 4, nullptr, nullptr);
  if (n < 1) {
    tk_console_printf("put_unicode_wc:Error - %d\n", static_cast<int>(GetLastError()));
    write(' ', stream);
    return c;
  }
  if (n == 1) {
    // Without the 0x8E prefix the reader would take this byte as the first of a pair: U+FF71 is
    // 0xB1 in code page 932 and goes out as 0x8E 0xB1.
    if (japanese && in_range(bytes[0], 0xA1, 0xDF)) write(0x8E, stream);
    write(bytes[0], stream);
  } else if (n == 2) {
    if (japanese) {
      // The reverse of read_japanese: 0x88 0x9F becomes 0x30 0x21, and setting the top bits gives
      // 0xB0 0xA1.
      btk_sjis_to_jis(&bytes[0], &bytes[1]);
      bytes[0] |= 0x80;
      bytes[1] |= 0x80;
    }
    write(bytes[0], stream);
    write(bytes[1], stream);
  }
  return c;
}

extern "C" char16_t put_unicode_wc_FILE(char16_t c, FILE* file) {
  return file != nullptr ? put_unicode_wc(c, file_writer, file) : c;
}

extern "C" int32_t btk_fgetwc_session(FILE* file) {
  if (file == nullptr) return -1;
  if (lang_get_session_language() == 1) {
    const char16_t c = fget_unicode_wc_FILE(file);
    return c == kEnd ? -1 : c;
  }
  // With decode_single 0, a single-byte language yields the byte itself, not its Unicode
  // character.
  return btk_read_session_wc(file_reader, file, 0);
}

extern "C" char16_t btk_fputwc_session(char16_t c, FILE* file) { return put_unicode_wc_FILE(c, file); }
