// One 16-bit unit in or out of a locked stream. Binary streams carry
// UTF-16LE, two bytes a unit. Text streams carry UTF-8: reading decodes one
// character (a four-byte one gives a surrogate pair, the low unit held for
// the next read), writing encodes one (a high surrogate waits for its low
// one). Ill-formed input and unpaired surrogates fail with CRT_EILSEQ.
#include <errno.h>

#include "emu/crt/crt_errno.h"
#include "emu/crt/stdio_internal.h"
#include "emu/win32/core/utf.h"

static bool is_text(const crt_stream* entry) { return entry != nullptr && (entry->flags & CRT_STREAM_TEXT) != 0; }

void crt_drop_held_units(crt_stream* entry) {
  if (entry != nullptr) entry->flags &= ~(CRT_STREAM_UNIT_IN | CRT_STREAM_HIGH_OUT);
}

// Decodes one UTF-8 character whose lead byte is at least 0x80, taking its
// bytes one at a time while they are a valid start; the byte that breaks the
// sequence goes back, since it may start the next character.
static int32_t read_utf8_locked(FILE* file, crt_stream* entry, int lead) {
  char bytes[4] = {static_cast<char>(lead)};
  size_t n = 1;
  uint32_t cp = 0;
  size_t len;
  while ((len = emu_utf8_decode_part(bytes, n, &cp)) == EMU_UTF8_SHORT) {
    int c = crt_getc_locked(file, entry);
    if (c == EOF) break;
    bytes[n++] = static_cast<char>(c);
  }
  if (len == 0 || len == EMU_UTF8_SHORT) {
    if (len == 0 && n > 1) ungetc(static_cast<unsigned char>(bytes[n - 1]), file);
    errno = CRT_EILSEQ;
    return -1;
  }
  char16_t units[2];
  if (emu_utf16_put(units, cp) == 1) return units[0];
  entry->unit_in = units[1];
  entry->flags |= CRT_STREAM_UNIT_IN;
  return units[0];
}

int32_t crt_getwc_locked(FILE* file, crt_stream* entry) {
  if (entry != nullptr && (entry->flags & CRT_STREAM_UNIT_IN) != 0) {
    entry->flags &= ~CRT_STREAM_UNIT_IN;
    return entry->unit_in;
  }
  if (!is_text(entry)) {
    int lo = getc_unlocked(file);
    if (lo == EOF) return -1;
    int hi = getc_unlocked(file);
    if (hi == EOF) return -1;  // a lone last byte is not a unit
    return lo | hi << 8;
  }
  int c = crt_getc_locked(file, entry);
  if (c == EOF) return -1;
  return c < 0x80 ? c : read_utf8_locked(file, entry, c);
}

static int32_t write_bytes_locked(FILE* file, const unsigned char* bytes, size_t n) {
  return fwrite_unlocked(bytes, 1, n, file) == n ? 0 : -1;
}

int32_t crt_putwc_locked(char16_t unit, FILE* file, crt_stream* entry) {
  if (!is_text(entry)) {
    unsigned char bytes[2] = {static_cast<unsigned char>(unit & 0xFF), static_cast<unsigned char>(unit >> 8)};
    return write_bytes_locked(file, bytes, 2) == 0 ? unit : -1;
  }
  const bool high = emu_is_high_surrogate(unit), low = emu_is_low_surrogate(unit);
  uint32_t cp = unit;
  if ((entry->flags & CRT_STREAM_HIGH_OUT) != 0) {
    entry->flags &= ~CRT_STREAM_HIGH_OUT;
    if (!low) {
      errno = CRT_EILSEQ;  // the waiting high surrogate has no partner
      return -1;
    }
    cp = emu_utf16_join(entry->high_out, unit);
  } else if (high) {
    entry->high_out = unit;
    entry->flags |= CRT_STREAM_HIGH_OUT;
    return unit;
  } else if (low) {
    errno = CRT_EILSEQ;
    return -1;
  }
  char bytes[4];
  const size_t n = emu_utf8_encode(cp, bytes);
  return write_bytes_locked(file, reinterpret_cast<const unsigned char*>(bytes), n) == 0 ? unit : -1;
}
