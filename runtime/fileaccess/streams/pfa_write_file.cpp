// Writing to a handle's stream: bytes pass unchanged, or go from the
// program's narrow encoding to the file's through a local pivot, after the
// byte-order mark that the first write of a Unicode file puts in front.
#include "binding/startup/report/tk_dbg.h"
#include "runtime/encoding/converters/uconverter.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/streams/pfa_transfer_internal.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/streams/pfa_streams.h"

namespace {

int32_t write_bytes(pfa* h, const void* data, int32_t n, int32_t remote) {
  return pfaloc_call_FLPII(h, PfaWriteFile, const_cast<void*>(data), n, remote);
}

// A converter's answer other than done (0) or out of room (68) is text
// that could not be converted, and so did not reach the file.
bool conversion_failed(const char* name, int32_t status) {
  if (status == 0 || status == 68) return false;
  dbg_info_msg(name, "uerr = %d", status);
  return true;
}

}  // namespace

int32_t pfa_remote_flag(pfa* h) {
  if ((h->flags & PFA_FLAG_REMOTE_SET) != 0) return (h->flags & PFA_FLAG_REMOTE_MOUNTED) != 0 ? 1 : 0;
  return pfaloc_call_F(h, PfaIsRemoteMounted);
}

extern "C" int32_t pfa_write_file(pfa* h, int32_t n, const void* data) {
  if (!pfa_is_valid(h) || h->obj_type == PFA_OBJ_DIR) return PFA_E_NOT_VALID;
  if (n == 0) return PFA_E_NO_ERROR;
  if ((h->flags & PFA_FLAG_OPEN) == 0 || h->stream == nullptr) return PFA_E_INACTIVE;
  if (n < 0 || data == nullptr) return PFA_E_INVALID_INPUT;
  const int32_t remote = pfa_remote_flag(h);
  pfa_stream* s = h->stream;
  // Without the converters its encoding wants, nothing is written: the
  // bytes would go out in the wrong encoding.
  int32_t decision = pfa_decide_transcoding(s, h->encoding, 0, nullptr, nullptr);
  if (decision != PFA_E_NO_ERROR) return decision;
  if (s->decided && s->file_conv == nullptr) {
    const int32_t turned = pfa_set_direction(h, PfaWriteFile);
    if (turned != PFA_E_NO_ERROR) return turned;
    return write_bytes(h, data, n, remote);
  }
  char out[kPfaPivotUnits];
  char16_t pivot[kPfaPivotUnits];
  int32_t bom = 0;
  const bool deciding = s->decided == 0;
  if (deciding) {
    decision = pfa_decide_transcoding(s, h->encoding, 0, out, &bom);
    if (decision != PFA_E_NO_ERROR) return decision;
    if (s->file_conv == nullptr) {
      const int32_t turned = pfa_set_direction(h, PfaWriteFile);
      if (turned != PFA_E_NO_ERROR) return turned;
      if (bom > 0) {
        const int32_t status = write_bytes(h, out, bom, 0);
        if (status != PFA_E_NO_ERROR) return status;
      }
      return write_bytes(h, data, n, remote);
    }
  }
  const int32_t turned = pfa_set_direction(h, PfaWriteFile);
  if (turned != PFA_E_NO_ERROR) return turned;
  const char* src = static_cast<const char*>(data);
  const char* const src_end = src + n;
  char16_t* pivot_read = pivot;
  char16_t* pivot_write = pivot;
  char* o = out + bom;
  // A character cut at the end of the data stays in the native converter
  // for the next write, however long the write: the converters are
  // flushed only when the writing ends (pfa_write_held_text). They start
  // afresh only at the first write.
  bool reset = deciding;
  bool produced = false;
  bool failed = false;
  for (;;) {
    const int32_t status =
        btk_uconv_transcode(s->file_conv, &o, out + kPfaPivotUnits, s->native_conv, &src, src_end, pivot, &pivot_read,
                            &pivot_write, pivot + kPfaPivotUnits, reset, false, false);
    reset = false;
    failed = conversion_failed("pfa_write_file", status);
    if (o == out + bom) {
      if (produced) break;
      // Nothing converted yet: the mark still goes out, the data waits in
      // the converter.
      const int32_t status = bom > 0 ? write_bytes(h, out, bom, remote) : PFA_E_NO_ERROR;
      return status != PFA_E_NO_ERROR ? status : PFA_E_INVALID_INPUT;
    }
    const int32_t written = write_bytes(h, out, static_cast<int32_t>(o - out), remote);
    if (written != PFA_E_NO_ERROR) return written;
    produced = true;
    o = out;
    bom = 0;
    if (status != 68) break;
  }
  return failed ? PFA_E_INVALID_INPUT : PFA_E_NO_ERROR;
}

int32_t pfa_write_held_text(pfa* h) {
  pfa_stream* s = h->stream;
  if (s == nullptr || s->last_op != PfaWriteFile || !pfa_stream_transcodes(s)) return PFA_E_NO_ERROR;
  char out[kPfaPivotUnits];
  char16_t pivot[kPfaPivotUnits];
  char16_t* pivot_read = pivot;
  char16_t* pivot_write = pivot;
  const char* none = out;
  for (;;) {
    char* o = out;
    const int32_t status =
        btk_uconv_transcode(s->file_conv, &o, out + kPfaPivotUnits, s->native_conv, &none, none, pivot, &pivot_read,
                            &pivot_write, pivot + kPfaPivotUnits, false, true, false);
    const bool failed = conversion_failed("pfa_write_held_text", status);
    if (o > out) {
      const int32_t written = write_bytes(h, out, static_cast<int32_t>(o - out), pfa_remote_flag(h));
      if (written != PFA_E_NO_ERROR) return written;
    }
    // Held text that could not be converted is lost: the caller says so.
    if (failed) return PFA_E_INVALID_INPUT;
    if (status != 68 || o == out) return PFA_E_NO_ERROR;
  }
}
