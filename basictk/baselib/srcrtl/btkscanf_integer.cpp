// The integer conversion of the scanf engine: gathers at most 31 characters
// of sign, prefix and digits (leading zeros beyond the first are dropped and
// do not count against the 31) and converts them with the C runtime's
// strtol or strtoul, or with the 64-bit forms for 64-bit targets.
#include <stdlib.h>
#include <string.h>

#include "basictk/baselib/srcrtl/btkscanf.h"
#include "basictk/baselib/srcrtl/btkscanf_internal.h"
#include "emu/crt/crt_string.h"

extern "C" int32_t btk_scan_strtoul(const char* text, char** end, int base) {
  return (int32_t)crt_strtoul(text, end, base);
}

namespace {

void store_integer(const btk_scan_spec* spec, const char* text, btk_scan_strtol_fn convert) {
  if (spec->flags & BTK_SCAN_SIZE_64) {
    // The C runtime's _strtoui64 and _strtoi64: 64-bit, saturating.
    uint64_t v = convert == btk_scan_strtoul ? strtoull(text, nullptr, spec->base)
                                             : (uint64_t)strtoll(text, nullptr, spec->base);
    memcpy(spec->target, &v, 8);
    return;
  }
  int32_t v = convert(text, nullptr, spec->base);
  if (spec->flags & BTK_SCAN_SIZE_8) {
    int8_t b = (int8_t)v;
    memcpy(spec->target, &b, 1);
  } else if (spec->flags & BTK_SCAN_SIZE_16) {
    int16_t h = (int16_t)v;
    memcpy(spec->target, &h, 2);
  } else {
    memcpy(spec->target, &v, 4);
  }
}

}  // namespace

extern "C" int64_t btk_scan_integer(btk_scan_source* source, const btk_sink_ops* ops, btk_scan_spec* spec,
                                    btk_scan_strtol_fn convert, int32_t* status) {
  char text[BTK_SCAN_INTEGER_CHARS + 1];
  int32_t stored = 0;
  int64_t skipped = 0;  // leading zeros taken but not stored
  // Skipped zeros stretch the limit when there is no width or a width
  // beyond the buffer, up to that width.
  int64_t width = spec->width;
  bool stretch = width == 0 || width > BTK_SCAN_INTEGER_CHARS;
  int64_t limit = stretch ? (int64_t)BTK_SCAN_INTEGER_CHARS : width;

  int base = spec->base;
  bool sign_allowed = true;
  bool digit_seen = false;
  bool zero_prefix = true;   // no digit other than zeros yet
  bool zero_stored = false;  // the one leading zero that is kept
  bool hex_allowed = (spec->flags & BTK_SCAN_HEX_PREFIX) != 0;

  while (stored + skipped < limit) {
    int32_t c = btk_scan_peek(source, ops);
    if (c < 0) break;
    if (c == '+' || c == '-') {
      if (!sign_allowed) break;
      sign_allowed = false;
    } else if (c == '0' && zero_prefix) {
      if (base == 0) {
        base = 8;
        hex_allowed = true;
      }
      sign_allowed = false;
      digit_seen = true;
      if (zero_stored) {
        btk_scan_take(source);
        ++skipped;
        hex_allowed = false;
        if (stretch && (width == 0 || limit < width)) ++limit;
        continue;
      }
      zero_stored = true;
    } else if (c == 'x' || c == 'X') {
      // "0x" (after a sign too) switches to base 16; a digit must follow.
      bool only_zero =
          stored == 1 ? text[0] == '0' : stored == 2 && text[1] == '0' && (text[0] == '-' || text[0] == '+');
      if (!hex_allowed || !only_zero) break;
      base = 16;
      hex_allowed = false;
      digit_seen = false;
    } else {
      int digit;
      if (c >= '0' && c <= '9') {
        digit = c - '0';
        if (base == 0) base = 10;
      } else if (c >= 'a' && c <= 'f') {
        digit = c - 'a' + 10;
      } else if (c >= 'A' && c <= 'F') {
        digit = c - 'A' + 10;
      } else {
        break;
      }
      if (digit >= base) break;
      zero_prefix = false;
      sign_allowed = false;
      hex_allowed = false;
      digit_seen = true;
    }
    text[stored++] = (char)c;
    btk_scan_take(source);
    if (!zero_prefix && base >= 10) {
      // The rest of a run of decimal digits changes no state: take it
      // straight from the window.
      const char* p = source->cursor;
      const char* end = source->end;
      int64_t room = limit - (stored + skipped);
      if (end - p > room) end = p + room;
      while (p < end && *p >= '0' && *p <= '9') text[stored++] = *p++;
      source->cursor = const_cast<char*>(p);
    }
  }

  if (!digit_seen) {
    // Only the last stored byte goes back: a refused "0x" loses its zero.
    if (stored > 0) {
      btk_scan_give_back(source, ops, (unsigned char)text[stored - 1]);
      --stored;
    }
    *status = BTK_SCAN_MATCH_FAILURE;
    return stored + skipped;
  }
  if (spec->flags & BTK_SCAN_SUPPRESS) {
    *status = BTK_SCAN_SKIPPED;
  } else {
    text[stored] = '\0';
    spec->base = (int16_t)base;
    store_integer(spec, text, convert);
    *status = BTK_SCAN_ASSIGNED;
  }
  return stored + skipped;
}
