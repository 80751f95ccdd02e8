// Transcoding between two converter objects through a UTF-16 pivot.
#include <string.h>

#include "runtime/encoding/converters/uconverter.h"
#include "runtime/platform/baselib/btk_status.h"

namespace {

void reset_to_side(btkUConverter* o) {
  o->to.clear();
  ucnv_resetToUnicode(o->converter);
}

void reset_from_side(btkUConverter* o) {
  o->from.clear();
  ucnv_resetFromUnicode(o->converter);
}

}  // namespace

extern "C" int32_t btk_uconv_transcode(btkUConverter* target, char** bytes, char* bytes_end, btkUConverter* source,
                                       const char** src, const char* src_end, char16_t* pivot_begin,
                                       char16_t** pivot_read, char16_t** pivot_write, char16_t* pivot_end, bool reset,
                                       bool flush, bool terminate) {
  if (target == nullptr || source == nullptr || bytes == nullptr || src == nullptr) return E_INVALID_ARG;
  if (target->converter == nullptr || source->converter == nullptr) return E_NOT_INITIALIZED;
  if (src_end == nullptr) src_end = *src + strlen(*src);
  char16_t local[512];
  char16_t* local_read = local;
  char16_t* local_write = local;
  if (pivot_begin == nullptr) {
    pivot_begin = local;
    pivot_end = local + 512;
    pivot_read = &local_read;
    pivot_write = &local_write;
  }
  if (reset) {
    reset_to_side(source);
    reset_from_side(target);
    *pivot_read = *pivot_write = pivot_begin;
  }
  int32_t status = E_OK;
  // The target flushes only after the source, flushed, has given all it
  // held in this call: a unit the source still holds (the second half of
  // a pair cut at the pivot's end, or a held run) would otherwise reach a
  // target that already ended its text.
  bool source_dry = false;
  bool skip_target = reset;
  for (;;) {
    if (!skip_target) {
      const bool target_flush = flush && source_dry;
      const char16_t* read = *pivot_read;
      status = btk_uconv_from_utf16(target, bytes, bytes_end, &read, *pivot_write, target_flush);
      *pivot_read = const_cast<char16_t*>(read);
      if (status != E_OK) break;
      *pivot_read = *pivot_write = pivot_begin;
      if (target_flush) break;
    }
    skip_target = false;
    const int32_t source_status = btk_uconv_to_utf16(source, pivot_write, pivot_end, src, src_end, flush);
    if (source_status == E_BUFFER_OVERFLOW) continue;
    if (source_status != E_OK) {
      status = source_status;
      break;
    }
    source_dry = flush && *src == src_end;
    if (*pivot_write > *pivot_read || source_dry) continue;
    break;
  }
  if (status == E_OK && flush && terminate) {
    if (*bytes < bytes_end)
      **bytes = '\0';
    else
      status = E_BUFFER_OVERFLOW;
  }
  return status;
}
