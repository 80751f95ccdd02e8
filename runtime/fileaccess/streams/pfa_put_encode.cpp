// Setting a handle's text encoding: free until the first transfer decides
// the stream, after which only a switch to raw bytes is taken.
#include "binding/startup/report/tk_dbg.h"
#include "runtime/encoding/converters/uconverter.h"
#include "runtime/fileaccess/streams/pfa_transfer_internal.h"
#include "runtime/fileaccess/handle/pfa_handle.h"

extern "C" int32_t pfa_put_encode(pfa* h, int32_t encoding) {
  if (!pfa_is_valid(h)) return PFA_E_NOT_VALID;
  pfa_stream* s = h->stream;
  if (s != nullptr && s->decided) {
    if (encoding != PFA_ENC_RAW) {
      dbg_err_crash_fmt("pfa_put_encode", "can't change encoding in mid-stream");
      return PFA_E_NOT_ALLOWED;
    }
    if (pfa_stream_transcodes(s)) {
      // Back to the position of the next undelivered byte before the
      // converted data read ahead is dropped.
      const int32_t turned = pfa_set_direction(h, PfaSetFilePosition);
      if (turned != PFA_E_NO_ERROR) return turned;
      btk_uconv_release(&s->native_conv);
      btk_uconv_release(&s->file_conv);
      pfa_pivot_free(s);
      s->pending = s->pending_end = nullptr;
    }
    s->file_encoding = PFA_ENC_RAW;
    h->encoding = PFA_ENC_RAW;
    return PFA_E_NO_ERROR;
  }
  if (h->obj_type == PFA_OBJ_DIR) return PFA_E_INVALID_INPUT;
  h->encoding = encoding;
  if (s != nullptr && encoding != PFA_ENC_RAW && encoding != PFA_ENC_UNSET) s->binary = 0;
  return PFA_E_NO_ERROR;
}
