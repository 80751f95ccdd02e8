// The wrapper location's methods: each finds the wrapper handle's inner
// handle and answers through it; the listing methods are in pfawrap_dir.cpp.
#include <string.h>

#include "binding/startup/report/tk_dbg.h"
#include "runtime/fileaccess/record/pfa.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileaccess/objects/pfa_ops.h"
#include "runtime/fileaccess/streams/pfa_open.h"
#include "runtime/fileaccess/wrap/pfa_wrap.h"
#include "runtime/fileaccess/wrap/pfa_wrap_internal.h"
#include "runtime/fileaccess/names/pfa_names.h"

namespace {

// Appends the components to the location text; the last one's status.
int32_t append_components(pfa* h, void* buf, void* len, int16_t size, int32_t first, const char* name) {
  // The inner handle is only tested for presence here; the components themselves are appended
  // through h, the wrapper handle.
  if (pfawrap_get_appinfo_pfa(h) == nullptr || buf == nullptr || len == nullptr) return PFA_E_ERROR;
  auto* length16 = static_cast<int16_t*>(len);
  char* text = static_cast<char*>(buf);
  int32_t length = *length16;
  int32_t status = PFA_E_NO_ERROR;
  // length goes by address through the passes, so a component is added behind the text already in
  // the buffer. It starts from the caller's *len, which must therefore be set before the call, and
  // is stored back as 16 bits afterwards.
  for (int32_t index = first; index <= PFA_COMP_LOC3; ++index)
    status = pfa_append_component(h, index, text, &length, size);
  *length16 = static_cast<int16_t>(length);
  PFAWRAP_TRACE(name, "returning %s", text);
  return status;
}

// Without an inner handle the answer is 0, not PFA_E_ERROR as in top_parent_name and file_size.
int32_t access(pfa* h, int32_t mode, int32_t how) {
  pfa* in = pfawrap_get_appinfo_pfa(h);
  return in != nullptr ? pfaloc_call_FII(in, PfaAccess, mode, how) : 0;
}

// This and the next two answer with a constant and never look up the inner handle, so they give
// the same answer when there is none.
int32_t not_cacheable(pfa*, void*) { return 0; }
int32_t virtual_folder(pfa*) { return 1; }
int32_t no_ui_info(pfa*, pfa*, void*, void*, void*, void*) { return 1; }

int32_t top_parent_name(pfa* h, void* out) {
  pfa* in = pfawrap_get_appinfo_pfa(h);
  return in != nullptr ? pfa_top_parent_name(in, out) : PFA_E_ERROR;
}

// Judged from the inner handle's obj_type, with no method call. Yes is PFA_E_EXIST; a missing
// inner handle and any other object type both give 0.
int32_t is_folder(pfa* h) {
  pfa* in = pfawrap_get_appinfo_pfa(h);
  return in != nullptr && in->obj_type == PFA_OBJ_DIR ? PFA_E_EXIST : 0;
}

int32_t is_transient(pfa* h) {
  pfa* in = pfawrap_get_appinfo_pfa(h);
  if (in == nullptr) return 0;
  const int32_t answer = pfaloc_call_F(in, PfaLocIsTransient);
  // A -1 from the inner location counts as not transient; any other value passes through
  // unchanged.
  return answer == -1 ? 0 : answer;
}

int32_t case_sensitive(pfa* h) {
  pfa* in = pfawrap_get_appinfo_pfa(h);
  return in != nullptr ? pfa_loc_is_case_sensitive(in) : 0;
}

int32_t file_size(pfa* h, void* size) {
  pfa* in = pfawrap_get_appinfo_pfa(h);
  return in != nullptr ? pfaloc_call_FP(in, PfaGetFileSize, size) : PFA_E_ERROR;
}

// The inner handle's stream block for an open: a new one (its binary
// state from the wrapper's), or the one it has, reported. made tells
// which, so that only a new block goes again after a failed open.
pfa_stream* inner_stream(pfa* in, const pfa_stream* s, bool* made) {
  *made = false;
  if (in->stream != nullptr) {
    dbg_err_crash_fmt("pfawrap_fopen", "preexisting pfa_stream");
    return in->stream;
  }
  pfa_stream* block = nullptr;
  // made is still false on this return, and the callers turn the null into PFA_E_OUT_OF_MEMORY
  // whatever status the attach gave.
  if (pfa_attach_new_stream(in, &block) != PFA_E_NO_ERROR) return nullptr;
  // The open flag stays clear until opened() has seen the inner open succeed, so a failed open
  // does not leave a new block's handle marked open.
  in->flags &= ~PFA_FLAG_OPEN;
  block->binary = s != nullptr ? s->binary : 1;
  *made = true;
  return block;
}

// Shared end of both opens. It takes the inner open's status and changes the wrapper's stream and
// the two handles' flags only on success.
int32_t opened(pfa* h, pfa_stream* s, pfa* in, bool made, int32_t status, const void* name, const char* trace) {
  PFAWRAP_TRACE(trace, "%d opening %s", status, name != nullptr ? static_cast<const char*>(name) : "");
  if (status != PFA_E_NO_ERROR) {
    // A block that was there before this open stays attached, since this call does not own it.
    if (made) pfa_free_stream(&in->stream);
    return status;
  }
  // The caller's stream now points at the inner handle, not at h, while both handles carry the
  // open flag.
  s->handle = in;
  h->flags |= PFA_FLAG_OPEN;
  in->flags |= PFA_FLAG_OPEN;
  return PFA_E_NO_ERROR;
}

}  // namespace

extern "C" int32_t pfawrap_get_loc_string(pfa* h, void* buf, void* len, int16_t size) {
  // Starts at LOC2 and runs up to LOC3, while the neutral form below starts at LOC3 and so appends
  // that one component only.
  return append_components(h, buf, len, size, PFA_COMP_LOC2, "pfawrap_get_loc_string");
}

extern "C" int32_t pfawrap_get_neutral_loc(pfa* h, void* buf, void* len, int16_t size) {
  return append_components(h, buf, len, size, PFA_COMP_LOC3, "pfawrap_get_neutral_loc");
}

// Without an inner handle nothing is opened, so the open fails with 3
// rather than answering success for a stream that does not exist.
extern "C" int32_t pfawrap_open(pfa* h, pfa_stream* s, void* name, int32_t flags, int32_t permission, int32_t version) {
  pfa* in = pfawrap_get_appinfo_pfa(h);
  if (in == nullptr || s == nullptr) return PFA_E_CANT_OPEN;
  bool made = false;
  // The block must be attached before the inner open is called. This also settles made, which
  // tells opened() whether a failure has to free it.
  if (inner_stream(in, s, &made) == nullptr) return PFA_E_OUT_OF_MEMORY;
  const int32_t status = pfaloc_call_FLPIII(in, PfaOpen, name, flags, permission, version);
  return opened(h, s, in, made, status, name, "pfawrap_open");
}

// Follows the same steps as pfawrap_open, but calls the inner location's PfaFopen with a mode
// text, model name, dependency and hint flags. The status of that call is what the caller gets on
// failure.
extern "C" int32_t pfawrap_fopen(pfa* h, pfa_stream* s, void* name, void* mode, int32_t version, void* model_name,
                                 int32_t dependency, int32_t hint_flags) {
  pfa* in = pfawrap_get_appinfo_pfa(h);
  if (in == nullptr || s == nullptr) return PFA_E_CANT_OPEN;
  bool made = false;
  if (inner_stream(in, s, &made) == nullptr) return PFA_E_OUT_OF_MEMORY;
  const int32_t status = pfaloc_call_FLPPIPII(in, PfaFopen, name, mode, version, model_name, dependency, hint_flags);
  return opened(h, s, in, made, status, name, "pfawrap_fopen");
}

extern "C" int32_t pfa_register_wrapper_location(int32_t type) {
  const int32_t status = pfa_register_delegating_streams(type, 0);
  // A failure here returns before any of the methods below is put in for the type.
  if (status != PFA_E_NO_ERROR) return status;
  pfawrap_put(type, PfaGetLocationString, pfawrap_get_loc_string);
  pfawrap_put(type, PfaGetNeutralLocation, pfawrap_get_neutral_loc);
  pfawrap_put(type, PfaAccess, access);
  pfawrap_put(type, PfaDirOpen, pfawrap_open_dir);
  pfawrap_put(type, PfaDirClose, pfawrap_dir_close);
  pfawrap_put(type, PfaDirReadNext, pfawrap_dir_read_next);
  pfawrap_put(type, PfaDirCacheEligible, not_cacheable);
  pfawrap_put(type, PfaIsVirtualFolder, virtual_folder);
  pfawrap_put(type, PfaTopParentName, top_parent_name);
  pfawrap_put(type, PfaGetUIInfo, no_ui_info);
  pfawrap_put(type, PfaIsFolder, is_folder);
  pfawrap_put(type, PfaLocIsTransient, is_transient);
  pfawrap_put(type, PfaCaseSensitiveLoc, case_sensitive);
  pfawrap_put(type, PfaGetFileSize, file_size);
  pfawrap_put(type, PfaOpen, pfawrap_open);
  pfawrap_put(type, PfaFopen, pfawrap_fopen);
  return PFA_E_NO_ERROR;
}
