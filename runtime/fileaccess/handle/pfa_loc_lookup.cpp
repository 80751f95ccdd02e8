// Finding a location method: by type, checked against the method table, and
// by handle, where a substituted handle hands its stream methods to the
// handle held in its stream.
#include "binding/startup/report/tk_dbg.h"
#include "binding/startup/report_state/run_modes.h"
#include "runtime/fileaccess/handle/pfa_loc_internal.h"

namespace {

// The run mode that traces file access lookups.
constexpr int32_t kFileAccessTraceMode = 9998;
// Substitutes may be substituted in turn; a chain longer than this is a
// loop, and the stream that should end it counts as missing.
constexpr int32_t kMaxSubstitutes = 64;

}  // namespace

extern "C" int32_t pfaloc_get_func_low(int32_t type, int32_t method, int32_t code, pfa_loc_func* out) {
  const char* const name = "pfaloc_get_func_low";
  if (!pfa_loc_method_in_range(method)) {
    dbg_err_crash_fmt(name, "no such method %d", method);
    return 0;
  }
  if (code != pfa_loc_method_table[method].code) {
    dbg_err_crash_fmt(name, "tried to call %s with attrs %d", pfa_loc_method_table[method].name, code);
    return 0;
  }
  if (!pfa_loc_type_in_range(type)) {
    dbg_err_crash_fmt(name, "unknown location type %d (out of range)", type);
    return 0;
  }
  const pfa_loc_func fn = pfa_loc_registry != nullptr ? pfa_loc_registry[type].methods[method] : nullptr;
  if (fn != nullptr || type == NoLocation) {
    // A handle no location claimed has no methods, and says nothing.
    if (out != nullptr) *out = fn;
    return fn != nullptr ? 1 : 0;
  }
  if (is_debug_mode_on(kFileAccessTraceMode))
    dbg_order_debug_msg(name, "calling undefined %s method for %s", pfa_loc_method_table[method].name,
                        pfa_loc_type_label(type));
  return 0;
}

extern "C" int32_t pfaloc_get_func(pfa** h, int32_t method, int32_t code, pfa_loc_func* out) {
  const char* const name = "pfaloc_get_func";
  if (h == nullptr) return 0;
  for (int32_t hops = 0;; ++hops) {
    const pfa* handle = *h;
    if (handle == nullptr || handle->magic != PFA_MAGIC) return 0;
    if ((handle->flags & PFA_FLAG_SUBSTITUTE) == 0) break;
    if (!pfa_loc_method_in_range(method)) {
      dbg_err_crash_fmt(name, "no such method %d", method);
      return 0;
    }
    if (pfa_loc_method_table[method].forward == 0) break;
    if (handle->stream == nullptr || hops == kMaxSubstitutes) {
      dbg_err_crash_fmt(name, "pfa_stream missing");
      return 21;
    }
    *h = static_cast<pfa*>(handle->stream->handle);
  }
  return pfaloc_get_func_low((*h)->loc_type, method, code, out);
}

extern "C" int32_t pfaloc_supports_method(pfa* h, int32_t method) {
  if (h == nullptr || h->magic != PFA_MAGIC) return 0;
  if (!pfa_loc_type_in_range(h->loc_type)) {
    dbg_err_crash_fmt("pfaloc_supports_method", "unknown location type %d (out of range)", h->loc_type);
    return 0;
  }
  if (!pfa_loc_method_in_range(method) || pfa_loc_registry == nullptr) return 0;
  const pfa_loc_row& row = pfa_loc_registry[h->loc_type];
  if (row.methods[method] == nullptr) return 0;
  const pfa_loc_func ask = row.methods[PfaLocSupportsMethod];
  if (ask == nullptr) return -1;
  return reinterpret_cast<pfa_loc_fn_FI>(ask)(h, method);
}
