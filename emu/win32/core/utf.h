/* UTF-16 <-> UTF-8 conversion, and the sequence rules under it that the
   whole emulation (emu/win32 and emu/crt) shares. Both directions are strict:
   unpaired surrogates, overlong forms, encoded surrogates, values above
   U+10FFFF and truncated sequences are rejected. */
#ifndef EMU_WIN32_UTF_H
#define EMU_WIN32_UTF_H

#include "emu/win32/core/types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define EMU_UTF_INVALID ((size_t)-1)

/* Convert srclen units. Returns the length of the whole result in output
   units (no terminator counted or written), or EMU_UTF_INVALID for ill-formed
   input. At most dstcap units are stored, and never a partial character, so a
   return value greater than dstcap means the output was cut short. dst may be
   null when dstcap is 0 (measuring only). */
size_t emu_utf16_to_utf8(const char16_t* src, size_t srclen, char* dst, size_t dstcap);
size_t emu_utf8_to_utf16(const char* src, size_t srclen, char16_t* dst, size_t dstcap);

/* The one UTF-8 decoder of the emulation. Decodes the sequence at s, of
   which n bytes are available, into *cp and returns its length (a byte below
   0x80 is a sequence of one). Returns 0 for an ill-formed sequence (also for
   n == 0), and EMU_UTF8_SHORT when the n bytes are a proper start of a
   sequence, each valid so far, that more bytes could complete. */
#define EMU_UTF8_SHORT ((size_t)-2)
size_t emu_utf8_decode_part(const char* s, size_t n, uint32_t* cp);
/* The same with a cut-short sequence counted as ill-formed (0). */
size_t emu_utf8_decode(const char* s, size_t n, uint32_t* cp);

/* Surrogates and pairs. */
static inline int emu_is_high_surrogate(uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
static inline int emu_is_low_surrogate(uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }
static inline uint32_t emu_utf16_join(uint32_t high, uint32_t low) {
  return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}
/* Writes the unit, or the pair from U+10000 on, of a scalar value at out
   (room for two) and returns how many. */
static inline size_t emu_utf16_put(char16_t* out, uint32_t cp) {
  if (cp < 0x10000) {
    out[0] = (char16_t)cp;
    return 1;
  }
  out[0] = (char16_t)(0xD800 + ((cp - 0x10000) >> 10));
  out[1] = (char16_t)(0xDC00 + ((cp - 0x10000) & 0x3FF));
  return 2;
}

/* Bytes of the shortest UTF-8 form of a scalar value. */
static inline size_t emu_utf8_length(uint32_t cp) { return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4; }

/* Writes the shortest UTF-8 form of a scalar value at out (room for four)
   and returns its length. */
static inline size_t emu_utf8_encode(uint32_t cp, char* out) {
  unsigned char* b = (unsigned char*)out;
  if (cp < 0x80) {
    b[0] = (unsigned char)cp;
    return 1;
  }
  if (cp < 0x800) {
    b[0] = (unsigned char)(0xC0 | (cp >> 6));
    b[1] = (unsigned char)(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp < 0x10000) {
    b[0] = (unsigned char)(0xE0 | (cp >> 12));
    b[1] = (unsigned char)(0x80 | ((cp >> 6) & 0x3F));
    b[2] = (unsigned char)(0x80 | (cp & 0x3F));
    return 3;
  }
  b[0] = (unsigned char)(0xF0 | (cp >> 18));
  b[1] = (unsigned char)(0x80 | ((cp >> 12) & 0x3F));
  b[2] = (unsigned char)(0x80 | ((cp >> 6) & 0x3F));
  b[3] = (unsigned char)(0x80 | (cp & 0x3F));
  return 4;
}

/* Number of units before the terminating 0. */
size_t emu_u16len(const char16_t* s);

/* NUL-terminated converted copies from malloc (free with free()). Null with
   errno EILSEQ for ill-formed input, ENOMEM when out of memory, EINVAL for a
   null argument. */
char* emu_utf16_to_utf8_dup(const char16_t* s);
char16_t* emu_utf8_to_utf16_dup(const char* s);

#ifdef __cplusplus
}
#endif

#endif
