// Delivering converted text from the pivot into a reader's buffer. Whole
// characters go straight into the buffer; a character that does not fit is
// cut, its first bytes delivered and the rest kept as pending bytes, which
// the next read delivers first.
#include <string.h>

#include "runtime/encoding/converters/uconverter.h"
#include "runtime/encoding/utf/utf_primitives.h"
#include "runtime/fileaccess/pfa_transfer_internal.h"

namespace {

// No narrow encoding takes more bytes for one UTF-16 unit.
constexpr int32_t kMaxBytesPerUnit = 4;

bool ends_line(char16_t u) { return u == u'\n' || u == 0; }

// Converts the units [s->pivot_read, end) into [*out, out_end), moving
// pivot_read; the caller leaves enough room. Bytes the converter could not
// place are taken out of it as pending bytes.
void convert_units(pfa_stream* s, const char16_t* end, char** out, char* out_end) {
  const char16_t* units = s->pivot_read;
  const int32_t status = btk_uconv_from_utf16(s->native_conv, out, out_end, &units, end, false);
  s->pivot_read = const_cast<char16_t*>(units);
  if (status != 68) return;
  char rest[16];
  char* r = rest;
  btk_uconv_from_utf16(s->native_conv, &r, rest + 4, &units, units, false);
  if (r > rest) {
    const int32_t n = static_cast<int32_t>(r - rest);
    s->pending = s->pending_bytes + 4 - n;
    s->pending_end = s->pending_bytes + 4;
    memcpy(s->pending, rest, static_cast<size_t>(n));
  }
}

// One character (a surrogate pair counts as one) through a local buffer:
// what fits goes out, the rest becomes pending bytes.
void convert_cut(pfa_stream* s, char** out, char* out_end) {
  const char16_t* end = s->pivot_read + 1;
  if (btk_utf8::is_high_surrogate(*s->pivot_read) && end < s->pivot_fill && btk_utf8::is_low_surrogate(*end)) ++end;
  char local[16];
  char* l = local;
  convert_units(s, end, &l, local + kMaxBytesPerUnit * 2);
  const int32_t made = static_cast<int32_t>(l - local);
  const int32_t room = static_cast<int32_t>(out_end - *out);
  const int32_t now = made < room ? made : room;
  memcpy(*out, local, static_cast<size_t>(now));
  *out += now;
  if (now < made) {
    s->pending = s->pending_bytes + 4 - (made - now);
    s->pending_end = s->pending_bytes + 4;
    memcpy(s->pending, local + now, static_cast<size_t>(made - now));
  }
}

}  // namespace

extern "C" int32_t pfa_deliver_pending(pfa_stream* s, char** out, char* out_end) {
  if (s->pending == nullptr) return 0;
  while (s->pending < s->pending_end && *out < out_end) *(*out)++ = static_cast<char>(*s->pending++);
  if (s->pending < s->pending_end) return 68;
  s->pending = s->pending_end = nullptr;
  return 0;
}

extern "C" void pfa_convert_pivot_to_output(pfa* h, int32_t to_newline, char** out, char* out_end, int32_t* status) {
  pfa_stream* s = h->stream;
  if (pfa_deliver_pending(s, out, out_end) == 68) {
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
  while (s->pivot_read < limit && *out < out_end && s->pending == nullptr) {
    const int32_t whole = static_cast<int32_t>((out_end - *out) / kMaxBytesPerUnit);
    const char16_t* end = s->pivot_read + whole < limit ? s->pivot_read + whole : limit;
    // A pair is never split between two calls of the converter.
    if (end < limit && end > s->pivot_read && btk_utf8::is_high_surrogate(end[-1])) --end;
    const char16_t* before = s->pivot_read;
    if (end > s->pivot_read)
      convert_units(s, end, out, out_end);
    else
      convert_cut(s, out, out_end);
    // A converter that takes nothing would stop the read for good: the
    // unit is dropped instead.
    if (s->pivot_read == before) ++s->pivot_read;
  }
  if (s->pivot_read < limit || s->pending != nullptr) {
    *status = 68;
    return;
  }
  if (line_end) *status = 68;
}
