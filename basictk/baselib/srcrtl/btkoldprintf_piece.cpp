// One piece of the older formatter: the C runtime's sprintf of one
// argument, made in the slot's piece buffer, which is first grown to the
// piece's length so that no width or precision can overflow it.
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "basictk/baselib/srcrtl/btkoldprintf.h"
#include "basictk/baselib/srcrtl/btkoldprintf_internal.h"
#include "basictk/baselib/srcrtl/btkoldprintf_piece.h"

int32_t btk_old_format_piece(btk_old_slot* slot, const char* c_spec, ...) {
  va_list args;
  va_start(args, c_spec);
  va_list again;
  va_copy(again, args);
  int need = vsnprintf(nullptr, 0, c_spec, args);
  va_end(args);
  if (need < 0) need = 0;
  if (!btk_old_ensure_buf(&slot->piece, slot->piece_capacity, need)) {
    va_end(again);
    return 0;
  }
  if (need == 0) {
    slot->piece[0] = '\0';
  } else {
    vsnprintf(slot->piece, (size_t)need + 1, c_spec, again);
  }
  va_end(again);
  return 1;
}

extern "C" int32_t btk_old_trim_exponent(const char* spec, char* piece) {
  if (strpbrk(spec, "eEg") == nullptr) return 0;
  char* e = strchr(piece, 'e');
  if (e == nullptr) e = strchr(piece, 'E');
  if (e == nullptr) return 0;
  bool three_digits = (e[1] == '+' || e[1] == '-') && e[2] == '0' && e[3] >= '0' && e[3] <= '9' && e[4] >= '0' &&
                      e[4] <= '9' && !(e[5] >= '0' && e[5] <= '9');
  if (!three_digits) return 0;
  memmove(e + 2, e + 3, strlen(e + 3) + 1);

  // The width: the digits after the '%', or after a '-' or one other flag.
  const char* w = spec[0] == '%' ? spec + 1 : spec;
  if (!(*w >= '0' && *w <= '9')) ++w;
  int width = atoi(w);
  size_t length = strlen(piece);
  if (width > 0 && (size_t)width > length) {
    if (strncmp(spec, "%-", 2) == 0) {
      piece[length] = ' ';
      piece[length + 1] = '\0';
    } else {
      memmove(piece + 1, piece, length + 1);
      piece[0] = ' ';
    }
  }
  return 1;
}
