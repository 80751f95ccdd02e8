// Neutral data going to a handle's location: kept in a put record until
// the handle is released or flushed, then handed over. Also the server
// check switch.
#include "runtime/fileaccess/handle/pfa_nd_record.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/record/pfa_status.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/xarray/xarray.h"

extern "C" void pfa_put_neutral_data(pfa* h, int32_t count, void** values) {
  if (!pfa_is_valid(h) || count <= 0 || values == nullptr) return;
  if (pfaloc_supports_method(h, PfaPutNeutralData) == 0) return;
  // A put record that was never handed over is dropped without reaching
  // the location: the new values replace it.
  auto* old = static_cast<pfa_put_record*>(attr_list_detach(&h->attrs, put_record_key()));
  if (old != nullptr) {
    xar_free(&old->values);
    pfa_dispose(&old->copy);
    memmgr_freemem(old);
  }
  auto* record = static_cast<pfa_put_record*>(memmgr_getmem(sizeof(pfa_put_record)));
  if (record == nullptr) return;
  record->copy = pfa_duplicate(h);
  record->values = static_cast<void**>(xar_alloc_global(0, sizeof(void*), 10));
  if (record->values != nullptr) xar_append(&record->values, count, values);
  void** slot = attr_list_slot(&h->attrs, put_record_key(), 1);
  if (slot != nullptr) {
    *slot = record;
    return;
  }
  xar_free(&record->values);
  pfa_dispose(&record->copy);
  memmgr_freemem(record);
}

extern "C" void pfa_flush_put_record(pfa* h) {
  if (pfa_is_valid(h)) attr_list_remove(&h->attrs, put_record_key());
}

namespace {
int32_t server_check = 0;
}

extern "C" int32_t pfa_set_server_check(int32_t on) {
  int32_t previous = server_check;
  server_check = on;
  return previous;
}

extern "C" int32_t pfa_server_check(pfa* h) { return server_check != 0 && pfa_is_server_loc(h) ? 91 : 0; }
