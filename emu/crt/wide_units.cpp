// One 16-bit unit in or out of a locked stream. Binary streams carry
// UTF-16LE, two bytes a unit. Text streams carry UTF-8: reading decodes one
// character (a four-byte one gives a surrogate pair, the low unit held for
// the next read), writing encodes one (a high surrogate waits for its low
// one). Ill-formed input and unpaired surrogates fail with CRT_EILSEQ.
#include <errno.h>

#include "emu/crt/crt_errno.h"
#include "emu/crt/stdio_internal.h"

static bool is_text(const crt_stream* entry) {
  return entry != nullptr && (entry->flags & CRT_STREAM_TEXT) != 0;
}

void crt_drop_held_units(crt_stream* entry) {
  if (entry != nullptr) entry->flags &= ~(CRT_STREAM_UNIT_IN | CRT_STREAM_HIGH_OUT);
}

// Decodes one UTF-8 character whose lead byte is at least 0x80.
static int32_t read_utf8_locked(FILE* file, crt_stream* entry, int lead) {
  int need;
  int low = 0x80, high = 0xBF;  // bounds of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 2;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no encoded surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 3;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    errno = CRT_EILSEQ;
    return -1;
  }
  uint32_t cp = static_cast<uint32_t>(lead) & (0x3Fu >> need);
  for (int k = 0; k < need; ++k) {
    int c = crt_getc_locked(file, entry);
    if (c < low || c > high) {
      if (c != EOF) ungetc(c, file);  // the byte may start the next character
      errno = CRT_EILSEQ;
      return -1;
    }
    cp = cp << 6 | (static_cast<uint32_t>(c) & 0x3F);
    low = 0x80;
    high = 0xBF;
  }
  if (cp < 0x10000) return static_cast<int32_t>(cp);
  cp -= 0x10000;
  entry->unit_in = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
  entry->flags |= CRT_STREAM_UNIT_IN;
  return static_cast<int32_t>(0xD800 + (cp >> 10));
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
  unsigned char bytes[4];
  if (!is_text(entry)) {
    bytes[0] = static_cast<unsigned char>(unit & 0xFF);
    bytes[1] = static_cast<unsigned char>(unit >> 8);
    return write_bytes_locked(file, bytes, 2) == 0 ? unit : -1;
  }
  bool high = unit >= 0xD800 && unit <= 0xDBFF, low = unit >= 0xDC00 && unit <= 0xDFFF;
  uint32_t cp = unit;
  if ((entry->flags & CRT_STREAM_HIGH_OUT) != 0) {
    entry->flags &= ~CRT_STREAM_HIGH_OUT;
    if (!low) {
      errno = CRT_EILSEQ;  // the waiting high surrogate has no partner
      return -1;
    }
    cp = 0x10000 + ((static_cast<uint32_t>(entry->high_out) - 0xD800) << 10) + (unit - 0xDC00u);
  } else if (high) {
    entry->high_out = unit;
    entry->flags |= CRT_STREAM_HIGH_OUT;
    return unit;
  } else if (low) {
    errno = CRT_EILSEQ;
    return -1;
  }
  size_t n;
  if (cp < 0x80) {
    bytes[0] = static_cast<unsigned char>(cp);
    n = 1;
  } else if (cp < 0x800) {
    bytes[0] = static_cast<unsigned char>(0xC0 | cp >> 6);
    bytes[1] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
    n = 2;
  } else if (cp < 0x10000) {
    bytes[0] = static_cast<unsigned char>(0xE0 | cp >> 12);
    bytes[1] = static_cast<unsigned char>(0x80 | (cp >> 6 & 0x3F));
    bytes[2] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
    n = 3;
  } else {
    bytes[0] = static_cast<unsigned char>(0xF0 | cp >> 18);
    bytes[1] = static_cast<unsigned char>(0x80 | (cp >> 12 & 0x3F));
    bytes[2] = static_cast<unsigned char>(0x80 | (cp >> 6 & 0x3F));
    bytes[3] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
    n = 4;
  }
  return write_bytes_locked(file, bytes, n) == 0 ? unit : -1;
}
