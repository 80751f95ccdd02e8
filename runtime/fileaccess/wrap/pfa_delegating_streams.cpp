// Stream methods that hand every call to an inner handle kept in the
// stream's `handle` field, through the layer's own stream functions, so the
// inner handle's location, conversion and positions apply.
#include "runtime/fileaccess/streams/pfa_open.h"
#include "runtime/fileaccess/streams/pfa_print.h"
#include "runtime/fileaccess/streams/pfa_transfer.h"
#include "runtime/fileaccess/wrap/pfa_wrap.h"
#include "runtime/fileaccess/wrap/pfa_wrap_internal.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/listing/pfa_listing.h"
#include "runtime/fileaccess/streams/pfa_streams.h"

namespace {

// Forwards stream calls on an outer handle to the handle stored in its stream.
// pfa_register_delegating_streams enters the functions in a type's method table; a call on a
// handle of that type then lands in one of them, which fetches the inner handle here and passes
// the arguments on. Without an inner handle the two character methods answer -1 and the others
// PFA_E_INVALID_INPUT.
pfa* inner(pfa_stream* s) { return s != nullptr ? static_cast<pfa*>(s->handle) : nullptr; }

int32_t close_only(pfa* h, pfa_stream* s) {
  pfa* in = inner(s);
  if (in == nullptr) return PFA_E_INVALID_INPUT;
  // Cleared before the inner close, so the outer handle counts as closed even if that fails.
  // s->handle stays set, because the inner handle is still allocated and belongs to someone else.
  h->flags &= ~PFA_FLAG_OPEN;
  return pfa_close(in);
}

int32_t close_disposing(pfa* h, pfa_stream* s) {
  pfa* in = inner(s);
  if (in == nullptr) return PFA_E_INVALID_INPUT;
  h->flags &= ~PFA_FLAG_OPEN;
  // pfa_dispose is given the address of the local copy, so the stream's own pointer has to be
  // cleared here or it would outlive the handle.
  s->handle = nullptr;
  return pfa_dispose(&in);
}

int32_t fgetc_inner(pfa*, pfa_stream* s) {
  pfa* in = inner(s);
  return in != nullptr ? pfa_fgetc(in) : -1;
}

int32_t ungetc_inner(pfa*, pfa_stream* s, int32_t c) {
  pfa* in = inner(s);
  return in != nullptr ? pfa_ungetc(c, in) : -1;
}

int32_t read_inner(pfa*, pfa_stream* s, void* buf, void* count, int32_t size) {
  pfa* in = inner(s);
  if (in == nullptr) return PFA_E_INVALID_INPUT;
  // The method's order is buffer, count, size, while the layer's function takes size, count,
  // buffer. The casts hide a mix-up from the compiler, and count must point to an int32_t.
  return pfa_read_file(in, size, static_cast<int32_t*>(count), static_cast<char*>(buf));
}

int32_t fgets_inner(pfa*, pfa_stream* s, void* buf, void* count, int32_t size) {
  pfa* in = inner(s);
  if (in == nullptr) return PFA_E_INVALID_INPUT;
  return pfa_read_line(in, size, static_cast<int32_t*>(count), static_cast<char*>(buf));
}

int32_t write_inner(pfa*, pfa_stream* s, void* data, int32_t length, int32_t) {
  pfa* in = inner(s);
  return in != nullptr ? pfa_write_file(in, length, data) : PFA_E_INVALID_INPUT;
}

int32_t fputs_inner(pfa*, pfa_stream* s, void* text) {
  pfa* in = inner(s);
  return in != nullptr ? pfa_fputs(in, static_cast<const char*>(text)) : PFA_E_INVALID_INPUT;
}

int32_t flush_inner(pfa*, pfa_stream* s) {
  pfa* in = inner(s);
  return in != nullptr ? pfa_flush_file(in) : PFA_E_INVALID_INPUT;
}

int32_t copy_thru_cookie_inner(pfa*, pfa_stream* s, pfa*, pfa_stream* t, void* p, void* q) {
  pfa* from = inner(s);
  // The target's stream is unwrapped like the source's, so it too must hold a pfa.
  // uncompress_thru_cookie ensures this by requiring equal location types.
  pfa* to = inner(t);
  if (from == nullptr || to == nullptr) return PFA_E_INVALID_INPUT;
  return pfa_copy_through_cookie(from, to, p, q);
}

int32_t setbuf_inner(pfa*, pfa_stream* s, void* buffer) {
  pfa* in = inner(s);
  if (in == nullptr) return PFA_E_INVALID_INPUT;
  // The inner method's result is dropped: no error here means only that there was an inner handle.
  pfaloc_call_FLP(in, PfaSetbuf, buffer);
  return PFA_E_NO_ERROR;
}

int32_t get_position_inner(pfa*, pfa_stream* s, void* position) {
  pfa* in = inner(s);
  return in != nullptr ? pfa_get_file_position(in, static_cast<int32_t*>(position)) : PFA_E_INVALID_INPUT;
}

int32_t set_position_inner(pfa*, pfa_stream* s, void* position) {
  pfa* in = inner(s);
  // The position is dereferenced here, so null is refused here; get_position_inner passes its
  // pointer on unread.
  if (in == nullptr || position == nullptr) return PFA_E_INVALID_INPUT;
  return pfa_set_file_position(in, *static_cast<int32_t*>(position));
}

int32_t rewind_inner(pfa*, pfa_stream* s) {
  pfa* in = inner(s);
  return in != nullptr ? pfa_rewind_file(in) : PFA_E_INVALID_INPUT;
}

int32_t unwind_inner(pfa*, pfa_stream* s) {
  pfa* in = inner(s);
  return in != nullptr ? pfa_unwind_file(in) : PFA_E_INVALID_INPUT;
}

int32_t fseek_inner(pfa*, pfa_stream* s, void* buffer, int32_t a, int32_t b, int32_t c) {
  pfa* in = inner(s);
  return in != nullptr ? pfa_fseek(in, buffer, a, b, c) : PFA_E_INVALID_INPUT;
}

}  // namespace

extern "C" int32_t pfa_register_delegating_streams(int32_t type, int32_t close_disposes) {
  // Tested before the first entry is stored, so a refused type leaves the table untouched.
  if (type <= NoLocation || type >= PFA_LOC_TYPE_COUNT) return PFA_E_INVALID_INPUT;
  // Disposing suits a stream that owns its inner handle. Where the handle is also attached to the
  // outer one, as in the wrapper location, only closing is right, or the attachment would point at
  // a disposed handle.
  if (close_disposes != 0)
    pfawrap_put(type, PfaCloseFile, close_disposing);
  else
    pfawrap_put(type, PfaCloseFile, close_only);
  // pfawrap_put casts the function type away, so each function's parameters must match its
  // method's calling sequence; the compiler cannot check it.
  pfawrap_put(type, PfaFgetc, fgetc_inner);
  pfawrap_put(type, PfaUngetc, ungetc_inner);
  pfawrap_put(type, PfaReadFile, read_inner);
  pfawrap_put(type, PfaFgets, fgets_inner);
  pfawrap_put(type, PfaWriteFile, write_inner);
  pfawrap_put(type, PfaFputs, fputs_inner);
  pfawrap_put(type, PfaFlushFile, flush_inner);
  pfawrap_put(type, PfaCopyThruCookie, copy_thru_cookie_inner);
  pfawrap_put(type, PfaSetbuf, setbuf_inner);
  pfawrap_put(type, PfaGetFilePosition, get_position_inner);
  pfawrap_put(type, PfaSetFilePosition, set_position_inner);
  pfawrap_put(type, PfaRewindFile, rewind_inner);
  pfawrap_put(type, PfaUnwindFile, unwind_inner);
  pfawrap_put(type, PfaFseek, fseek_inner);
  return PFA_E_NO_ERROR;
}
