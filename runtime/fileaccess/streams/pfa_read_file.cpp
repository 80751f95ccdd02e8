// Reading bytes and lines from a handle's stream: through the transcoding
// reader when the stream converts, else straight from the location.
#include <string.h>

#include "binding/startup/report/tk_dbg.h"
#include "binding/startup/report/tk_runmode.h"
#include "runtime/encoding/language/unicode_state.h"
#include "runtime/encoding/session/lang_custom.h"
#include "runtime/encoding/strings/btk_conv.h"
#include "runtime/encoding/utf/utf_primitives.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/streams/pfa_transfer_internal.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/streams/pfa_streams.h"

namespace {

constexpr const char* kName = "pfa_read_file_low";

// A line that fills the buffer ends on a whole UTF-8 character: the bytes
// of a last character cut short go back to the stream's pending bytes,
// delivered first by the next read. A buffer holding only the start of
// one character keeps it, so that every read makes progress.
void keep_whole_characters(pfa_stream* s, char* buf, int32_t* count) {
  int32_t lead = *count;
  while (lead > 0 && (static_cast<unsigned char>(buf[lead - 1]) & 0xC0) == 0x80) --lead;
  if (lead == 0) return;
  --lead;
  const int32_t tail = *count - lead;
  const int32_t need = btk_utf8::sequence_length(static_cast<unsigned char>(buf[lead]));
  if (tail >= need || lead == 0) return;
  if (s->pending == nullptr) {
    s->pending_end = s->pending_bytes + sizeof s->pending_bytes;
    s->pending = s->pending_end - tail;
  } else if (s->pending - s->pending_bytes >= tail) {
    s->pending -= tail;
  } else {
    dbg_err_crash_fmt(kName, "too many partial output chars in buffer case");
    return;
  }
  memcpy(s->pending, buf + lead, static_cast<size_t>(tail));
  buf[lead] = '\0';
  *count = lead;
  if (get_run_mode() == 9998) dbg_info_msg(kName, "partial output char");
}

bool cuts_multibyte_lines() {
  const int32_t language = lang_get_session_language();
  return language == 1 || lang_is_custom_language(language);
}

// The length of the whole characters at the start of a raw line that
// filled its buffer, walked by their lead bytes up to a NUL. A first
// character that does not fit is taken as its lead byte alone, so that a
// read always moves on.
int32_t whole_characters(const char* line, int32_t got) {
  int32_t at = 0;
  while (at < got && line[at] != '\0') {
    const int32_t length = btk_mb_char_len(static_cast<unsigned char>(line[at]));
    if (at + length > got) return at > 0 ? at : 1;
    at += length;
  }
  return got;
}

// The raw read of a line or of bytes after what the transcoding reader
// delivered (done bytes). A line keeps one byte of buf for its NUL, as the
// location's line read does. In a Japanese or custom session a line that
// filled its buffer inside a multibyte character gives those bytes back to
// the file; a line that ended at a line feed or at the end of the file
// keeps every byte, since its last character can never become whole.
int32_t read_raw(pfa* h, bool line, int32_t n, int32_t* count, char* buf, int32_t done) {
  const bool cut_check = line && cuts_multibyte_lines();
  int32_t start = 0;
  if (cut_check) pfaloc_call_FLP(h, PfaGetFilePosition, &start);
  int32_t got = 0;
  const int32_t size = n - done;
  int32_t result = PFA_E_NO_ERROR;
  if (!line)
    result = pfaloc_call_FLPPI(h, PfaReadFile, buf + done, &got, size);
  else if (size > 1)
    result = pfaloc_call_FLPPI(h, PfaFgets, buf + done, &got, size);
  if (got < 0) got = 0;
  *count = done + got;
  if (cut_check && result == PFA_E_NO_ERROR && got > 0 && got == size - 1 && buf[done + got - 1] != '\n') {
    const int32_t whole = whole_characters(buf + done, got);
    // The location reads the whole part again from the line's start; when
    // it cannot, the file stands after the line and every byte is kept.
    if (whole < got && pfaloc_call_FLPIII(h, PfaFseek, buf + done, whole - got, start, whole) == PFA_E_NO_ERROR)
      *count = done + whole;
  }
  if (result == PFA_E_QUIT && done > 0) result = PFA_E_NO_ERROR;
  return result;
}

}  // namespace

extern "C" int32_t pfa_read_file_low(pfa* h, int32_t n, int32_t* count, char* buf, char stop) {
  int32_t ignored = 0;
  if (count == nullptr) count = &ignored;
  if (!pfa_is_valid(h) || h->obj_type == PFA_OBJ_DIR) return PFA_E_NOT_VALID;
  if (n == 0) {
    *count = 0;
    return PFA_E_NO_ERROR;
  }
  if ((h->flags & PFA_FLAG_OPEN) == 0 || h->stream == nullptr) return PFA_E_INACTIVE;
  *count = 0;
  if (n < 0 || buf == nullptr) return PFA_E_INVALID_INPUT;
  const bool line = stop == '\n';
  // A line keeps one byte for its NUL, as fgets does: a line of one byte
  // is empty.
  if (line && n == 1) {
    buf[0] = '\0';
    return PFA_E_NO_ERROR;
  }
  pfa_stream* s = h->stream;
  pfa_decide_transcoding(s, h->encoding, 1, nullptr, nullptr);
  // A file of the enciphered-file layer is read through that layer only.
  if (s->decided && s->file_encoding == PFA_ENC_UNSET) return PFA_E_QUIT;
  int32_t result = 20;
  const bool transcodes = pfa_stream_will_transcode(h);
  if (transcodes) {
    result = pfa_read_and_convert(h, n, count, buf, stop);
    if (result != 20 && line && *count >= n - 1 && pfa_enc_stream_native() == 1) keep_whole_characters(s, buf, count);
  }
  if (result == 20) {
    result = pfa_set_direction(h, PfaReadFile);
    if (result == PFA_E_NO_ERROR) result = read_raw(h, line, n, count, buf, *count);
  }
  if (line && *count < n) buf[*count] = '\0';
  return result;
}

extern "C" int32_t pfa_read_file(pfa* h, int32_t n, int32_t* count, char* buf) {
  return pfa_read_file_low(h, n, count, buf, 0);
}

extern "C" int32_t pfa_read_line(pfa* h, int32_t n, int32_t* count, char* buf) {
  return pfa_read_file_low(h, n, count, buf, '\n');
}
