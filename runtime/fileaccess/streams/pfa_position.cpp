// File positions of a stream. While converted text waits in the pivot, the
// position is that of the source byte of the next unit to deliver, so a
// position taken is the position found again. Text the converters hold
// goes out before the position moves; when it cannot, the move answers
// that failure and the position stays.
#include "binding/startup/report/tk_dbg.h"
#include "runtime/encoding/converters/uconverter.h"
#include "runtime/encoding/utf/utf_primitives.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/streams/pfa_transfer_internal.h"
#include "runtime/fileaccess/streams/pfa_streams.h"

namespace {

int32_t location_position(pfa* h, int32_t* pos) {
  *pos = 0;
  return pfaloc_call_FLP(h, PfaGetFilePosition, pos);
}

// Pending bytes that begin with a UTF-8 lead byte hold a whole character
// none of which was delivered.
bool pending_whole_character(const pfa_stream* s) {
  return s->pending != nullptr && s->pending < s->pending_end && s->pivot_read > s->pivot &&
         pfa_enc_stream_native() == 1 && (*s->pending & 0xC0) != 0x80;
}

}  // namespace

extern "C" int32_t pfa_get_file_position(pfa* h, int32_t* pos) {
  const int32_t status = pfa_transfer_check(h);
  if (status != PFA_E_NO_ERROR) return status;
  if (pos == nullptr) return PFA_E_INVALID_INPUT;
  pfa_stream* s = h->stream;
  if (!pfa_stream_transcodes(s) || s->pivot == nullptr) return location_position(h, pos);
  if (pending_whole_character(s)) {
    // A line read left its last character for the next read: the text
    // goes on at that character.
    const char16_t* u = s->pivot_read - 1;
    if (u > s->pivot && btk_utf8::is_low_surrogate(*u) && btk_utf8::is_high_surrogate(u[-1])) --u;
    *pos = s->pivot_pos + (u > s->pivot ? s->offsets[u - s->pivot] : 0);
    return PFA_E_NO_ERROR;
  }
  if (s->pivot_read < s->pivot_fill) {
    const int32_t offset = s->offsets[s->pivot_read - s->pivot];
    if (s->pivot_read == s->pivot) {
      *pos = s->pivot_pos;
    } else if (offset < 0) {
      dbg_err_crash_fmt("pfa_get_file_position", "UConverter did not supply offsets");
      *pos = s->pivot_pos;
    } else if (offset > s->pivot_raw) {
      dbg_err_crash_fmt("pfa_get_file_position", "offset %d too large for %d fread", offset, s->pivot_raw);
      *pos = s->pivot_pos;
    } else {
      *pos = s->pivot_pos + offset;
    }
    return PFA_E_NO_ERROR;
  }
  // Everything converted was delivered: the next byte to deliver is the
  // first one the file converter still holds as an incomplete character.
  *pos = s->pivot_pos + s->pivot_raw - btk_uconv_to_utf16_pending(s->file_conv);
  return PFA_E_NO_ERROR;
}

extern "C" int32_t pfa_reset_transcoder(pfa* h, int32_t pos) {
  pfa_stream* s = h->stream;
  if (!pfa_stream_transcodes(s)) return PFA_E_NO_ERROR;
  btk_uconv_reset(s->file_conv);
  btk_uconv_reset(s->native_conv);
  pfa_pivot_empty(s);
  s->pivot_raw = 0;
  s->pending = s->pending_end = nullptr;
  if (s->pivot != nullptr) {
    if (pos < 0 && location_position(h, &pos) != PFA_E_NO_ERROR) pos = 0;
    s->pivot_pos = pos;
  }
  s->last_op = PfaSetFilePosition;
  return PFA_E_NO_ERROR;
}

extern "C" int32_t pfa_set_file_position(pfa* h, int32_t pos) {
  const int32_t status = pfa_transfer_check(h);
  if (status != PFA_E_NO_ERROR) return status;
  if (pos < 0) return PFA_E_INVALID_INPUT;
  // A position inside the byte-order mark (the start of the file, taken
  // before the first read) is the start of the text.
  if (h->stream->decided && pos < h->stream->bom_length) pos = h->stream->bom_length;
  const int32_t held = pfa_write_held_text(h);
  if (held != PFA_E_NO_ERROR) return held;
  pfa_reset_transcoder(h, pos);
  return pfaloc_call_FLP(h, PfaSetFilePosition, &pos);
}

// The text starts after a byte-order mark; the transcoder restarts there,
// so positions stay file offsets.
extern "C" int32_t pfa_rewind_file(pfa* h) {
  const int32_t status = pfa_transfer_check(h);
  if (status != PFA_E_NO_ERROR) return status;
  pfa_stream* s = h->stream;
  int32_t start = s->bom_length;
  const int32_t held = pfa_write_held_text(h);
  if (held != PFA_E_NO_ERROR) return held;
  const int32_t result = start != 0 ? pfaloc_call_FLP(h, PfaSetFilePosition, &start) : pfaloc_call_FL(h, PfaRewindFile);
  pfa_reset_transcoder(h, result == PFA_E_NO_ERROR ? start : -1);
  return result;
}

extern "C" int32_t pfa_unwind_file(pfa* h) {
  const int32_t status = pfa_transfer_check(h);
  if (status != PFA_E_NO_ERROR) return status;
  const int32_t held = pfa_write_held_text(h);
  if (held != PFA_E_NO_ERROR) return held;
  const int32_t result = pfaloc_call_FL(h, PfaUnwindFile);
  pfa_reset_transcoder(h, -1);
  return result;
}

extern "C" int32_t pfa_fseek(pfa* h, void* p, int32_t a, int32_t b, int32_t c) {
  const int32_t status = pfa_transfer_check(h);
  if (status != PFA_E_NO_ERROR) return status;
  const int32_t held = pfa_write_held_text(h);
  if (held != PFA_E_NO_ERROR) return held;
  const int32_t result = pfaloc_call_FLPIII(h, PfaFseek, p, a, b, c);
  pfa_reset_transcoder(h, -1);
  return result;
}
