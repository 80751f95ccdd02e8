// The growable-string sink of the printf engines (slots 107-110): the
// record's object is the address of the cell of a byte xarray.
#include "basictk/baselib/srcrtl/btk_port.h"
#include "runtime/memory/xarray.h"

namespace {

enum { kStep = 128 };  // geometric growth

int32_t limit() { return xar_max_count(1); }

}  // namespace

extern "C" size_t btk_growstr_write(btk_scan_source* r, const char* bytes, size_t count) {
  void* cell = r->object;
  int32_t have = xar_count(*static_cast<void**>(cell));
  // A piece that would take the text past the limit is dropped; smaller
  // later pieces still go in.
  if (count > 0 && count <= static_cast<size_t>(limit() - have))
    xar_alloc_or_append(cell, static_cast<int32_t>(count), 1, kStep, bytes);
  return count;
}

extern "C" int32_t btk_growstr_flush(btk_scan_source* r) {
  void* cell = r->object;
  char** text = static_cast<char**>(cell);
  int32_t have = xar_count(*text);
  const char zero = '\0';
  if (have + 1 <= limit()) xar_alloc_or_append(cell, 1, 1, kStep, &zero);
  else (*text)[have - 1] = '\0';
  return 0;
}

extern "C" int32_t btk_growstr_unget(int32_t, btk_scan_source*) { return 0; }

extern "C" int32_t btk_growstr_refill(btk_scan_source*) { return 0; }

extern "C" const btk_sink_ops btk_growstr_ops = {btk_growstr_write, btk_growstr_flush, btk_growstr_unget,
                                                 btk_growstr_refill};
