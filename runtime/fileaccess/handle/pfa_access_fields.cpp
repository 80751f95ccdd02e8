// Getters of a handle's object type, version, string version and encoding.
#include "binding/startup/report/tk_dbg.h"
#include "binding/startup/report/tk_runmode.h"
#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/handle/pfa_handle.h"

namespace {

// The handle trace mode's information line.
void trace(const char* name, const char* text) {
  // The trace line comes before any check of the handle, so a call with an invalid handle shows up
  // in the trace as well.
  if (get_run_mode() == 9998) dbg_info_msg(name, "%s", text);
}

}  // namespace

extern "C" int32_t pfa_get_obj_type(const pfa* h) {
  trace("pfa_get_obj_type", "Getting the object type");
  return pfa_is_valid(h) ? h->obj_type : -1;
}

extern "C" int32_t pfa_get_version(const pfa* h) {
  trace("pfa_get_version", "Getting the object version");
  return pfa_is_valid(h) ? h->version : -1;
}

// buf needs room for PFA_NAME_SIZE bytes, because that capacity is passed on whatever the caller
// allocated. It is emptied before the private component is looked up, so PFA_E_NOT_FOUND leaves an
// empty text, while an invalid handle leaves buf untouched.
extern "C" int32_t pfa_get_string_version(const pfa* h, char* buf) {
  trace("pfa_get_string_version", "Getting");
  if (!pfa_is_valid(h) || buf == nullptr) return PFA_E_INVALID_INPUT;
  buf[0] = '\0';
  if (!pfa_has_component(h, PFA_COMP_PRIVATE)) return PFA_E_NOT_FOUND;
  return pfa_get_component(h, PFA_COMP_PRIVATE, buf, PFA_NAME_SIZE);
}

extern "C" int32_t pfa_get_encode(const pfa* h) {
  trace("pfa_get_encode", "Getting the encode from a structure");
  if (!pfa_is_valid(h)) return -1;
  // Once the stream of an open handle has decided, its file_encoding wins over the handle's own
  // field. A closed or undecided handle answers with the encoding stored in it.
  if ((h->flags & PFA_FLAG_OPEN) != 0 && h->stream != nullptr && h->stream->decided != 0)
    return h->stream->file_encoding;
  return h->encoding;
}
