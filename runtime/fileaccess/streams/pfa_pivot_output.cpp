// Delivering converted text from the pivot into a reader's buffer. Units go
// straight from the pivot through the native converter into the buffer; a
// character (or an escape run) whose bytes do not all fit stays in the
// converter, which gives the rest first at the next delivery. Bytes that a
// line read gave back (pending bytes) come before even those.
#include "runtime/encoding/converters/uconverter.h"
#include "runtime/encoding/utf/utf_primitives.h"
#include "runtime/fileaccess/streams/pfa_transfer_internal.h"

namespace {

// No narrow encoding takes more bytes for one UTF-16 unit outside a run.
constexpr int32_t kMaxBytesPerUnit = 4;

bool ends_line(char16_t u) { return u == u'\n' || u == 0; }

// The output the native converter still holds (with flush, also what it
// keeps for a run or character that may continue): 68 while some is left.
int32_t drain(pfa_stream* s, char** out, char* out_end, bool flush = false) {
  const char16_t* none = s->pivot_read;
  return btk_uconv_from_utf16(s->native_conv, out, out_end, &none, none, flush) == 68 ? 68 : 0;
}

}  // namespace

extern "C" int32_t pfa_deliver_pending(pfa_stream* s, char** out, char* out_end) {
  if (s->pending == nullptr) return 0;
  while (s->pending < s->pending_end && *out < out_end) *(*out)++ = static_cast<char>(*s->pending++);
  if (s->pending < s->pending_end) return 68;
  s->pending = s->pending_end = nullptr;
  return 0;
}

int32_t pfa_flush_native_output(pfa_stream* s, char** out, char* out_end) {
  return s->native_conv != nullptr ? drain(s, out, out_end, true) : 0;
}

extern "C" void pfa_convert_pivot_to_output(pfa* h, int32_t to_newline, char** out, char* out_end, int32_t* status) {
  pfa_stream* s = h->stream;
  if (pfa_deliver_pending(s, out, out_end) == 68 || drain(s, out, out_end) == 68) {
    *status = 68;
    return;
  }
  if (s->pivot == nullptr || s->pivot_read >= s->pivot_fill) return;
  const char16_t* limit = s->pivot_fill;
  bool line_end = false;
  if (to_newline) {
    for (const char16_t* u = s->pivot_read; u < limit; ++u)
      if (ends_line(*u)) {
        limit = u + 1;
        line_end = true;
        break;
      }
  }
  while (s->pivot_read < limit && *out < out_end) {
    // As many units as surely fit, else one character, cut if need be.
    const char16_t* end = s->pivot_read + (out_end - *out) / kMaxBytesPerUnit;
    if (end > limit) end = limit;
    if (end < limit && end > s->pivot_read && btk_utf8::is_high_surrogate(end[-1])) --end;
    if (end == s->pivot_read) {
      end = s->pivot_read + 1;
      if (btk_utf8::is_high_surrogate(*s->pivot_read) && end < limit) ++end;
    }
    const char16_t* units = s->pivot_read;
    const int32_t result = btk_uconv_from_utf16(s->native_conv, out, out_end, &units, end, false);
    if (result == 68) {
      s->pivot_read = const_cast<char16_t*>(units);
      *status = 68;
      return;
    }
    // A converter that takes nothing with room to spare would stop the
    // read for good: the unit is dropped instead.
    s->pivot_read = const_cast<char16_t*>(units > s->pivot_read ? units : s->pivot_read + 1);
  }
  if (s->pivot_read < limit || line_end) *status = 68;
}
