// Lifecycle of the file handle: allocation, release, reset, copy. The
// store (pool or plain blocks) and the first-call work are in
// pfa_handle_store.cpp; misuse is reported and refused with a status, and
// the caller's handle stays as it was.
#include <string.h>

#include "binding/startup/report/tk_dbg.h"
#include "binding/startup/report_state/run_modes.h"
#include "runtime/fileaccess/record/pfa_attach.h"
#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileaccess/record/pfa.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/handle/pfa_handle_internal.h"
#include "runtime/fileaccess/handle/pfa_handle_services.h"
#include "runtime/fileaccess/handle/pfa_handle.h"

namespace {

// Takes records from the handle store, gives them their starting fields, and later empties them
// and hands them back. The magic marks a live record: initialising sets it, releasing the contents
// clears it, and the other calls test it before they touch a handle. Disposing closes an open
// handle and then goes through the plain free, which refuses open ones. Copying empties the target
// and rebuilds it from the source, without the stream.
constexpr int32_t kTraceMode = 9998;

bool tracing() { return is_debug_mode_on(kTraceMode) != 0; }

// Fits the %x of the messages: on a 64-bit system 0x120000010 is shown as 20000010.
uint32_t low32(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

}  // namespace

// The fields of a new handle, whatever memory holds it.
void pfa_init_handle_fields(pfa* h) {
  h->magic = PFA_MAGIC;
  h->name[0] = '\0';
  memset(h->ranges, 0, sizeof h->ranges);
  h->obj_type = PFA_OBJ_UNKNOWN;
  h->loc_type = PfaStdFilesystem;
  h->version = 0;
  // Overwrites the attribute list and the stream pointer without releasing them, so a live handle
  // must go through pfa_release_contents first, as recycling does.
  h->attrs = nullptr;
  h->flags = 0;
  h->encoding = PFA_ENC_UNSET;
  h->stream = nullptr;
}

extern "C" int32_t pfa_is_valid(const pfa* h) { return h != nullptr && h->magic == PFA_MAGIC ? 1 : 0; }

extern "C" int32_t pfa_alloc_pro_file(pfa** out) {
  // The first call registers the locations even when it has nothing to
  // give back.
  pfa_handle_store_start();
  if (out == nullptr) return PFA_E_NOT_VALID;
  pfa* h = pfa_handle_store_take();
  if (h == nullptr) {
    *out = nullptr;
    return PFA_E_NO_SPACE;
  }
  if (tracing()) {
    dbg_info_msg("pfa_alloc_pro_file", "Created new pfa at: %x\n", low32(h));
    pfa_mem_debug(h, 1);
  }
  pfa_init_handle_fields(h);
  *out = h;
  return PFA_E_NO_ERROR;
}

extern "C" int32_t pfa_release_contents(pfa* h) {
  if (!pfa_is_valid(h)) return PFA_E_NOT_VALID;
  // Runs while the magic and the attributes are still in place, so the location is given a handle
  // that is still valid. The record's own memory stays with the caller.
  pfaloc_call_F(h, PfaFree);
  attr_list_free(&h->attrs);
  h->magic = 0;
  h->flags = 0;
  return PFA_E_NO_ERROR;
}

extern "C" int32_t pfa_free_pro_file(pfa** p) {
  if (p == nullptr) return PFA_E_NOT_VALID;
  pfa* h = *p;
  if (h == nullptr) {
    if (tracing()) dbg_info_msg("pfa_free_pro_file", "Not freeing NULL pfa\n");
    return PFA_E_NOT_VALID;
  }
  if (h->magic != PFA_MAGIC) {
    dbg_err_crash_fmt("pfa_free_pro_file", "Not freeing invalid pfa at: %x\n", low32(h));
    return PFA_E_NOT_VALID;
  }
  // The caller has to close the file first, or use pfa_dispose, which does so.
  if ((h->flags & PFA_FLAG_OPEN) != 0) {
    dbg_err_crash_fmt("pfa_free_pro_file", "Attempting to free open file");
    return PFA_E_NOT_ALLOWED;
  }
  if (h == pfa_handle_cur_dir()) {
    dbg_err_crash_fmt("pfa_free_pro_file", "Attempting to free Cur_Dir structure");
    return PFA_E_INVALID_INPUT;
  }
  // Only reported; if the report returns, the handle is freed all the same.
  if ((h->flags & PFA_FLAG_SUBSTITUTE) != 0) dbg_err_crash_fmt("pfa_free_pro_file", "Has substitute stream");
  if (tracing()) {
    dbg_info_msg("pfa_free_pro_file", "Freeing pfa at: %x\n", low32(h));
    pfa_mem_debug(h, 0);
  }
  // The contents go before the record: once the store has the memory back, the attributes could no
  // longer be reached.
  pfa_release_contents(h);
  pfa_handle_store_give(h);
  *p = nullptr;
  return PFA_E_NO_ERROR;
}

extern "C" int32_t pfa_dispose(pfa** p) {
  // Nothing to dispose of counts as success, whereas pfa_free_pro_file answers PFA_E_NOT_VALID for
  // null.
  if (p == nullptr || *p == nullptr) return PFA_E_NO_ERROR;
  pfa* h = *p;
  if (h->magic != PFA_MAGIC) {
    dbg_err_crash_fmt("pfa_dispose", "Not freeing invalid pfa at: %x\n", low32(h));
    return PFA_E_NOT_VALID;
  }
  if ((h->flags & PFA_FLAG_OPEN) != 0) {
    // A failed close ends the call with its status; the handle is not freed and the caller's
    // pointer still refers to it.
    int32_t status = pfa_handle_close(h);
    if (status != PFA_E_NO_ERROR) {
      dbg_info_msg("pfa_dispose", "Error closing file %d", status);
      return status;
    }
  }
  // Tests the open flag again, so the close must have cleared it or the free is refused.
  return pfa_free_pro_file(p);
}

extern "C" int32_t pfa_recycle_pro_file(pfa** p) {
  if (p == nullptr) return PFA_E_NOT_VALID;
  if (*p == nullptr) return pfa_alloc_pro_file(p);
  if (tracing()) dbg_info_msg("pfa_recycle_pro_file", "initializing pfa at %x", low32(*p));
  // A released record (magic 0) holds nothing of its own any more.
  if ((*p)->magic == PFA_MAGIC) pfa_release_contents(*p);
  // The record is reused in place, so other pointers to it now see an empty handle.
  pfa_init_handle_fields(*p);
  return PFA_E_NO_ERROR;
}

extern "C" int32_t pfa_copy_pro_file(const pfa* source, pfa* target) {
  if (!pfa_is_valid(source) || !pfa_is_valid(target)) return PFA_E_NOT_VALID;
  // Releasing the target first would release the source too.
  if (source == target) return PFA_E_NO_ERROR;
  pfa_release_contents(target);
  // Also restores the magic that the release has just cleared, so the target is valid again before
  // its attributes are copied.
  memcpy(target, source, sizeof(pfa));
  // These flags describe the source's open state and stream. The target gets no stream, so it must
  // not carry them.
  target->flags &= ~(PFA_FLAG_OPEN | PFA_FLAG_STREAM_BORROWED | PFA_FLAG_STREAM_LENT | PFA_FLAG_SUBSTITUTE);
  target->stream = nullptr;
  // The source's list pointer came over with the memcpy; it is dropped so that the two handles do
  // not share one list.
  target->attrs = nullptr;
  attr_list_copy(const_cast<attr_list*>(&source->attrs), &target->attrs, target);
  return PFA_E_NO_ERROR;
}

// The caller owns the result and ends it with pfa_free_pro_file or pfa_dispose. It comes back
// closed even when h is open.
extern "C" pfa* pfa_duplicate(const pfa* h) {
  if (!pfa_is_valid(h)) return nullptr;
  pfa* copy = nullptr;
  if (pfa_alloc_pro_file(&copy) != PFA_E_NO_ERROR) return nullptr;
  pfa_copy_pro_file(h, copy);
  return copy;
}
