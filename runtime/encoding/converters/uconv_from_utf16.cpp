// The converter object's step from UTF-16 to bytes.
#include "runtime/encoding/converters/uconv_fix_ups.h"
#include "runtime/encoding/converters/uconv_stream_internal.h"

using namespace btk_uconv_stream;

namespace {

using FromSide = decltype(btkUConverter::from);

struct FromStep : StepLoop<FromStep, char16_t, char, FromSide> {
  void update_holding() {
    UErrorCode e = U_ZERO_ERROR;
    holding = ucnv_fromUCountPending(o->converter, &e) > 0;
  }

  int32_t convert(const char16_t* from, const char16_t* to, bool end_flush) {
    UErrorCode e = U_ZERO_ERROR;
    const char16_t* src = from;
    if (!undoes_fix_ups(o->row)) {
      ucnv_fromUnicode(o->converter, out, out_end, &src, to, nullptr, end_flush, &e);
      return converted(src, e);
    }
    // The units go to ICU through a copy with the read's fix-ups undone,
    // a chunk at a time; ICU's stop in the copy is its stop in the input.
    char16_t copy[256];
    while (src < to) {
      const int64_t n = to - src < 256 ? to - src : 256;
      for (int64_t i = 0; i < n; ++i) copy[i] = undo_fix_up(o->row, src[i]);
      const char16_t* c = copy;
      ucnv_fromUnicode(o->converter, out, out_end, &c, copy + n, nullptr, end_flush && src + n == to, &e);
      src += c - copy;
      if (U_FAILURE(e) || c != copy + n) break;
    }
    return converted(src, e);
  }

  int32_t drain_icu() {
    const char16_t* none = nullptr;
    UErrorCode e = U_ZERO_ERROR;
    ucnv_fromUnicode(o->converter, out, out_end, &none, none, nullptr, false, &e);
    side->overflow = e == U_BUFFER_OVERFLOW_ERROR;
    return btk_icu_status(e);
  }

  // Only escape runs are kept whole in this direction; their units' low
  // bytes are queued.
  bool opens(char16_t u) const { return u == BTK_RUN_OPEN; }
  Match match(char16_t, int64_t* length) { return match_run(length); }

  bool plain(char16_t u) const { return in_plain_mask(o->from_plain, u); }
  void put_plain(char16_t u) { *(*out)++ = static_cast<char>(u); }
  void put_queued(char byte) { *(*out)++ = byte; }
};

}  // namespace

extern "C" int32_t btk_uconv_from_utf16(btkUConverter* o, char** bytes, char* bytes_end, const char16_t** units,
                                        const char16_t* units_end, bool flush) {
  if (o == nullptr) return E_INVALID_ARG;
  if (o->converter == nullptr) return E_NOT_INITIALIZED;
  if (direct_row(o)) {
    UErrorCode e = U_ZERO_ERROR;
    ucnv_fromUnicode(o->converter, bytes, bytes_end, units, units_end, nullptr, flush, &e);
    return btk_icu_status(e);
  }
  FromStep step{{o, &o->from, bytes, bytes_end, units, units_end, flush}};
  return step.run();
}
