// The growable-string sink of the printf engines (slots 107-110): the
// record's object is the address of the cell of a byte xarray, which the
// text is appended to; the text may not pass xar_max_count(1) bytes.
//
// Once a piece has been dropped for want of room, later pieces are dropped
// too, so that the text never has a hole in it: the record's cursor, which
// this sink has no other use for, marks the drop. A piece that cannot be
// appended for want of memory is dropped the same way, and the flush then
// frees the text and leaves the cell null: a text with a piece missing is
// not the text asked for.
#include "basictk/baselib/srcrtl/btk_port.h"
#include "runtime/memory/xarray/xarray.h"

namespace {

enum { kStep = 128 };  // geometric growth for a cell that starts out null

char g_dropped_mark;
char g_no_memory_mark;

int32_t limit() { return xar_max_count(1); }

bool dropped(const btk_scan_source* r) { return r->cursor == &g_dropped_mark || r->cursor == &g_no_memory_mark; }

}  // namespace

extern "C" size_t btk_growstr_write(btk_scan_source* r, const char* bytes, size_t count) {
  if (count == 0 || dropped(r)) return count;
  void* cell = r->object;
  int32_t have = xar_count(cell);
  if (count > static_cast<size_t>(limit() - have)) {
    r->cursor = &g_dropped_mark;
    return count;
  }
  if (xar_alloc_or_append(cell, static_cast<int32_t>(count), 1, kStep, bytes) == nullptr) r->cursor = &g_no_memory_mark;
  return count;
}

extern "C" int32_t btk_growstr_flush(btk_scan_source* r) {
  void* cell = r->object;
  char** text = static_cast<char**>(cell);
  int32_t have = xar_count(cell);
  const char zero = '\0';
  if (r->cursor == &g_no_memory_mark) {
    xar_free(cell);
  } else if (have + 1 <= limit()) {
    // Without its NUL the text would run on into whatever follows it.
    if (xar_alloc_or_append(cell, 1, 1, kStep, &zero) == nullptr) xar_free(cell);
  } else {
    (*text)[have - 1] = '\0';
  }
  return 0;
}

extern "C" int32_t btk_growstr_unget(int32_t, btk_scan_source*) { return 0; }

extern "C" int32_t btk_growstr_refill(btk_scan_source*) { return 0; }

extern "C" const btk_sink_ops btk_growstr_ops = {btk_growstr_write, btk_growstr_flush, btk_growstr_unget,
                                                 btk_growstr_refill};
