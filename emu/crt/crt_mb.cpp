// mblen, btowc, wctob and the restartable forms, over the locale layer's
// one-character conversions of the LC_CTYPE code page.
#include <errno.h>
#include <string.h>

#include "emu/crt/crt_errno.h"
#include "emu/crt/crt_mbcs.h"
#include "emu/win32/text/codepage.h"
#include "emu/crt/crt_locale.h"
#include "emu/win32/core/utf.h"

namespace {

// Both values are larger than any real length, so results must be compared with them before being
// used as a count.
constexpr size_t kIllegal = static_cast<size_t>(-1);
constexpr size_t kIncomplete = static_cast<size_t>(-2);

// True when the bytes are the start of a character of the LC_CTYPE code
// page that more bytes could complete.
bool is_prefix(const unsigned char* s, size_t count) {
  // For UTF-8 the decoder tells a short sequence from a wrong one. In other code pages only a lone
  // lead byte can be waiting for more, and code page 0, the "C" locale, has no such bytes.
  const UINT code_page = crt_locale_code_page();
  if (code_page == CP_UTF8) {
    uint32_t cp = 0;
    return emu_utf8_decode_part(reinterpret_cast<const char*>(s), count, &cp) == EMU_UTF8_SHORT;
  }
  return code_page != 0 && count == 1 && IsDBCSLeadByteEx(code_page, s[0]);
}

// One character of at most `count` bytes: its length (0 for the zero byte),
// kIncomplete when more bytes could complete it, kIllegal otherwise.
size_t to_unit(const char* text, size_t count, char16_t* unit) {
  if (count == 0) return kIncomplete;
  // A negative answer does not say whether the bytes are wrong or merely too few, so the prefix
  // test decides.
  int n = crt_mbtowc(unit, text, count);
  if (n >= 0) return static_cast<size_t>(n);
  return is_prefix(reinterpret_cast<const unsigned char*>(text), count) ? kIncomplete : kIllegal;
}

// The state packs up to three pending bytes into its low 24 bits, first byte lowest, and their
// number into the two bits above.
size_t state_count(const crt_mbstate_t* st) { return (static_cast<uint32_t>(*st) >> 24) & 3; }

}  // namespace

extern "C" int crt_mblen(const char* text, size_t count) {
  if (text == nullptr || count == 0 || *text == '\0') return 0;
  int n = crt_mbtowc(nullptr, text, count);
  return n < 0 ? crt_fail(CRT_EILSEQ) : n;
}

extern "C" crt_wint_t crt_btowc(int c) {
  if (c == -1) return CRT_WEOF;
  char byte[2] = {static_cast<char>(c), 0};
  char16_t unit;
  // A zero byte converts with length 0, not 1, so it is told apart from a failure by its value.
  if (crt_mbtowc(&unit, byte, 1) != 1) return byte[0] == 0 ? 0 : CRT_WEOF;
  return unit;
}

extern "C" int crt_wctob(crt_wint_t unit) {
  char bytes[8];
  if (unit == CRT_WEOF) return -1;
  // A unit without a single-byte form is an ordinary answer here, so errno is put back.
  int saved = errno;
  int n = crt_wctomb(bytes, static_cast<char16_t>(unit));
  errno = saved;
  return n == 1 ? static_cast<unsigned char>(bytes[0]) : -1;
}

// Joins the bytes held in the state with the new ones and converts the result. In UTF-8, C3 alone
// is stored as 0x010000C3 and gives -2; A9 on the next call completes the character and gives 1,
// because held bytes are not counted again.
extern "C" size_t crt_mbrtowc(char16_t* target, const char* text, size_t count, crt_mbstate_t* state) {
  static thread_local crt_mbstate_t own_state;
  if (state == nullptr) state = &own_state;
  if (text == nullptr) {
    *state = 0;
    return 0;
  }
  unsigned char bytes[8] = {0};
  size_t held = state_count(state);
  for (size_t i = 0; i < held; ++i) bytes[i] = static_cast<unsigned char>(static_cast<uint32_t>(*state) >> (8 * i));
  size_t take = count < 4 - held ? count : 4 - held;
  memcpy(bytes + held, text, take);
  char16_t unit = 0;
  size_t n = to_unit(reinterpret_cast<const char*>(bytes), held + take, &unit);
  if (n == kIllegal) {
    *state = 0;
    errno = CRT_EILSEQ;
    return kIllegal;
  }
  if (n == kIncomplete) {
    uint32_t st = static_cast<uint32_t>(held + take) << 24;
    for (size_t i = 0; i < held + take && i < 3; ++i) st |= static_cast<uint32_t>(bytes[i]) << (8 * i);
    *state = static_cast<crt_mbstate_t>(st);
    return kIncomplete;
  }
  *state = 0;
  if (target != nullptr) *target = unit;
  return n == 0 ? 0 : n - held;
}

// Its fallback state is separate from crt_mbrtowc's, so calls without a state do not disturb each
// other's pending bytes.
extern "C" size_t crt_mbrlen(const char* text, size_t count, crt_mbstate_t* state) {
  static thread_local crt_mbstate_t own_state;
  return crt_mbrtowc(nullptr, text, count, state != nullptr ? state : &own_state);
}

extern "C" size_t crt_wcrtomb(char* buffer, char16_t unit, crt_mbstate_t* state) {
  // Each unit is converted on its own, so nothing is ever carried over in the state.
  if (state != nullptr) *state = 0;
  if (buffer == nullptr) return 1;
  int n = crt_wctomb(buffer, unit);
  if (n < 0) {
    errno = CRT_EILSEQ;
    return kIllegal;
  }
  return static_cast<size_t>(n);
}

// Without a target, count is ignored and the whole text is measured. With one, "abc" and a count
// of 3 stores no terminator and leaves the text pointer at the zero byte; a count of 4 stores it
// and sets the pointer to null.
extern "C" size_t crt_mbsrtowcs(char16_t* target, const char** text, size_t count, crt_mbstate_t* state) {
  if (state != nullptr) *state = 0;
  size_t units = 0;
  const char* p = *text;
  while (target == nullptr || units < count) {
    char16_t unit;
    int n = crt_mbtowc(&unit, p, 8);
    if (n < 0) {
      *text = p;
      errno = CRT_EILSEQ;
      return kIllegal;
    }
    if (n == 0) {
      if (target != nullptr) {
        target[units] = 0;
        *text = nullptr;
      }
      return units;
    }
    if (target != nullptr) target[units] = unit;
    ++units;
    p += n;
  }
  *text = p;
  return units;
}

extern "C" size_t crt_wcsrtombs(char* target, const char16_t** text, size_t count, crt_mbstate_t* state) {
  if (state != nullptr) *state = 0;
  size_t bytes = 0;
  const char16_t* p = *text;
  for (;; ++p) {
    if (*p == 0) {
      if (target != nullptr) {
        if (bytes < count) {
          target[bytes] = '\0';
          *text = nullptr;
        } else {
          *text = p;
        }
      }
      return bytes;
    }
    // Converting into a side buffer first keeps a character from being split. With two-byte
    // characters and a count of 3, the second does not fit: the result is 2 and the text pointer
    // stays at that character.
    char out[8];
    int n = crt_wctomb(out, *p);
    if (n < 0) {
      *text = p;
      errno = CRT_EILSEQ;
      return kIllegal;
    }
    if (target != nullptr) {
      if (bytes + static_cast<size_t>(n) > count) {
        *text = p;
        return bytes;
      }
      memcpy(target + bytes, out, static_cast<size_t>(n));
    }
    bytes += static_cast<size_t>(n);
  }
}
