// Reading a scan source byte by byte, shared by the engine and its
// conversions.
//
// The byte at the cursor is looked at before it is taken: a byte that ends
// a field stays in the window, so nothing has to be given back for it.
// Taken bytes that a conversion later refuses are given back with
// btk_scan_give_back.
#pragma once
#include <stdint.h>

#include "basictk/baselib/srcrtl/btkscanf.h"

// The byte at the cursor, refilling the window when it is used up; -1 when
// the input has ended. The byte is not taken. A refill that brings no byte
// leaves the window used up (the FILE source has already moved its cursor
// back over its old byte).
static inline int32_t btk_scan_peek(btk_scan_source* source, const btk_sink_ops* ops) {
  if (source->cursor >= source->end) {
    if (ops->refill(source) <= 0 || source->cursor >= source->end) {
      source->cursor = source->end;
      return -1;
    }
  }
  return (unsigned char)*source->cursor;
}

// Takes the byte that btk_scan_peek returned.
static inline void btk_scan_take(btk_scan_source* source) { ++source->cursor; }

// Gives back the byte that was taken last. When the byte before the cursor
// is that byte, the cursor steps back over it (the text is not written).
// Otherwise (a one-byte FILE window that has been refilled since) the
// unread bytes of the window go back to the source first and the byte
// after them, so that the source reads them again in their order.
static inline void btk_scan_give_back(btk_scan_source* source, const btk_sink_ops* ops, int32_t byte) {
  if (source->cursor > source->start && (unsigned char)source->cursor[-1] == (unsigned char)byte) {
    --source->cursor;
    return;
  }
  for (char* p = source->end; p > source->cursor;) ops->unget((unsigned char)*--p, source);
  source->cursor = source->end;
  ops->unget(byte, source);
}

// The C runtime's isspace in its "C" locale.
static inline int btk_scan_is_space(int32_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
