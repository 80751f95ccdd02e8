// fgetwc, fputwc and ungetwc over 16-bit units.
#include <errno.h>

#include "emu/crt/crt_errno.h"
#include "emu/crt/stdio_internal.h"

extern "C" crt_wint_t crt_fgetwc(FILE* stream) {
  return crt_locked(stream, crt_wint_t{CRT_WEOF}, [&] {
    const int32_t unit = crt_getwc_locked(stream, crt_stream_find(stream));
    return unit < 0 ? CRT_WEOF : static_cast<crt_wint_t>(unit);
  });
}

extern "C" crt_wint_t crt_fputwc(char16_t unit, FILE* stream) {
  return crt_locked(stream, crt_wint_t{CRT_WEOF}, [&] {
    const int32_t rc = crt_putwc_locked(unit, stream, crt_stream_find(stream));
    return rc < 0 ? CRT_WEOF : static_cast<crt_wint_t>(unit);
  });
}

// A binary stream takes the unit back as its two bytes; a text stream holds
// it for the next wide read (one unit, as the C runtime guarantees).
extern "C" crt_wint_t crt_ungetwc(crt_wint_t unit, FILE* stream) {
  if (stream == nullptr) {
    errno = CRT_EINVAL;
    return CRT_WEOF;
  }
  if (unit == CRT_WEOF) return CRT_WEOF;
  flockfile(stream);
  crt_stream* entry = crt_stream_find(stream);
  crt_wint_t rc = unit;
  if (entry != nullptr && (entry->flags & CRT_STREAM_TEXT) != 0) {
    if ((entry->flags & CRT_STREAM_UNIT_IN) != 0) {
      rc = CRT_WEOF;
    } else {
      entry->unit_in = unit;
      entry->flags |= CRT_STREAM_UNIT_IN;
    }
  } else if (ungetc(unit >> 8, stream) == EOF || ungetc(unit & 0xFF, stream) == EOF) {
    rc = CRT_WEOF;
  }
  funlockfile(stream);
  return rc;
}
