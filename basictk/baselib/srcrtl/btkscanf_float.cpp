// The floating conversion of the scanf engine: gathers at most 127
// characters of sign, digits, point and exponent and converts them with the
// C library's strtod. Leading zeros (of the number and of its exponent) are
// taken but not stored, so long zero-padded numbers fit the buffer; zeros
// dropped after the point are folded back into the exponent.
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "basictk/baselib/srcrtl/btkscanf.h"
#include "basictk/baselib/srcrtl/btkscanf_internal.h"
#include "emu/crt/crt_string.h"

namespace {

// The latest position at which the rewritten exponent starts, so that the
// longest exponent text ("e-2147483648" plus the NUL) stays in the buffer.
constexpr int32_t kExponentLimit = 105;

void store_float(const btk_scan_spec* spec, double value) {
  if (spec->flags & (BTK_SCAN_WIDE | BTK_SCAN_SIZE_64)) {
    memcpy(spec->target, &value, sizeof value);
  } else {
    float f = (float)value;
    memcpy(spec->target, &f, sizeof f);
  }
}

}  // namespace

extern "C" int64_t btk_scan_float(btk_scan_source* source, const btk_sink_ops* ops, btk_scan_spec* spec,
                                  int32_t* status) {
  char text[BTK_SCAN_FLOAT_CHARS + 1];
  int32_t stored = 0;
  int64_t skipped_total = 0;  // zeros taken but not stored, for the byte count
  int64_t skipped = 0;        // the same since the start or since the 'e'
  int64_t width = spec->width;
  bool stretch = width == 0 || width > BTK_SCAN_FLOAT_CHARS;
  int64_t limit = stretch ? (int64_t)BTK_SCAN_FLOAT_CHARS : width;

  bool sign_allowed = true;
  bool exponent_allowed = true;
  bool point_allowed = true;
  bool zero_state = true;       // no significant digit yet (in the mantissa, then in the exponent)
  bool significant = false;     // a non-zero digit in the mantissa
  bool mantissa_digit = false;  // a digit or a skipped zero before the 'e'
  bool exponent_digit = false;
  bool negative = false;
  int32_t point_at = -1;          // where the '.' is stored
  int64_t skipped_at_point = 0;   // zeros skipped before the '.'
  int64_t zeros_after_point = 0;  // zeros skipped between the '.' and the first digit
  int32_t e_at = -1;              // where the 'e' is stored
  int nan_state = 0;              // 1 "n", 2 "na", 3 "nan"

  while (stored + skipped_total < limit) {
    int32_t c = btk_scan_peek(source, ops);
    if (c < 0) break;
    if (nan_state != 0) {
      // Inside the word "nan" only its next letter continues the field.
      if (nan_state == 1 && (c == 'a' || c == 'A')) {
        nan_state = 2;
      } else if (nan_state == 2 && (c == 'n' || c == 'N')) {
        nan_state = 3;
      } else {
        break;
      }
    } else if (c == '0' && zero_state) {
      btk_scan_take(source);
      ++skipped;
      ++skipped_total;
      sign_allowed = false;
      if (e_at < 0)
        mantissa_digit = true;
      else
        exponent_digit = true;
      if (stretch && (width == 0 || limit < width)) ++limit;
      continue;
    } else if (c >= '0' && c <= '9') {
      zero_state = false;
      sign_allowed = false;
      if (e_at < 0) {
        mantissa_digit = true;
        significant = true;
      } else {
        exponent_digit = true;
      }
    } else if (c == '+' || c == '-') {
      if (!sign_allowed) break;
      sign_allowed = false;
      if (e_at < 0) negative = c == '-';
    } else if (c == '.') {
      if (!point_allowed) break;
      point_allowed = false;
      point_at = stored;
      skipped_at_point = skipped;
    } else if (c == 'e' || c == 'E') {
      if (!exponent_allowed || !mantissa_digit) break;
      if (point_at >= 0) zeros_after_point = skipped - skipped_at_point;
      e_at = stored;
      exponent_allowed = false;
      point_allowed = false;
      sign_allowed = true;
      zero_state = true;
      skipped = 0;
    } else if ((c == 'n' || c == 'N') && stored == 0 && skipped_total == 0) {
      nan_state = 1;
    } else {
      break;
    }
    text[stored++] = (char)c;
    btk_scan_take(source);
    if (c >= '0' && c <= '9') {
      // The rest of a run of digits changes no state: take it straight
      // from the window.
      const char* p = source->cursor;
      const char* end = source->end;
      int64_t room = limit - (stored + skipped_total);
      if (end - p > room) end = p + room;
      while (p < end && *p >= '0' && *p <= '9') text[stored++] = *p++;
      source->cursor = const_cast<char*>(p);
    }
  }
  int64_t consumed = stored + skipped_total;

  if (nan_state == 1 || nan_state == 2) {
    // A word cut short: its letters go back.
    for (; stored > 0; --stored, --consumed) btk_scan_give_back(source, ops, (unsigned char)text[stored - 1]);
    *status = BTK_SCAN_MATCH_FAILURE;
    return consumed;
  }
  if (nan_state == 0 && !mantissa_digit) {
    for (; stored > 0; --stored, --consumed) btk_scan_give_back(source, ops, (unsigned char)text[stored - 1]);
    *status = BTK_SCAN_MATCH_FAILURE;
    return consumed;
  }
  if (e_at < 0) {
    if (point_at >= 0) zeros_after_point = skipped - skipped_at_point;
  } else if (!exponent_digit) {
    // An exponent without digits is not part of the number.
    while (stored > e_at) {
      btk_scan_give_back(source, ops, (unsigned char)text[--stored]);
      --consumed;
    }
    e_at = -1;
  }

  if (spec->flags & BTK_SCAN_SUPPRESS) {
    *status = BTK_SCAN_SKIPPED;
    return consumed;
  }

  double value;
  if (nan_state == 3) {
    value = NAN;
  } else if (!significant) {
    // Only zeros: the sign is all that is left of the number.
    value = negative ? -0.0 : 0.0;
  } else {
    text[stored] = '\0';
    if (point_at >= 0 && zeros_after_point > 0) {
      int32_t at = stored;
      int64_t exponent = -zeros_after_point;
      if (e_at >= 0) {
        at = e_at;
        exponent += crt_strtol(text + e_at + 1, nullptr, 10);
      }
      if (at > kExponentLimit) at = kExponentLimit;
      snprintf(text + at, sizeof text - (size_t)at, "e%lld", (long long)exponent);
    }
    value = strtod(text, nullptr);
  }
  store_float(spec, value);
  *status = BTK_SCAN_ASSIGNED;
  return consumed;
}
