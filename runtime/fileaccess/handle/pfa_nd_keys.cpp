// The keys of the neutral-data record and of the put record, and what their
// free callbacks do: a record's items go back to the host; a put record's
// values go to the location first.
#include <string.h>

#include "runtime/fileaccess/handle/pfa_nd_record.h"
#include "runtime/fileaccess/record/pfa_host_hooks.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/record/pfa_status.h"
#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileaccess/record/pfa.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/xarray/xarray.h"

namespace {

// Runs when a put record's entry leaves a handle's list. The values go to the saving instance if
// there is one, else to the record's own copy.
void put_record_free(void* value) {
  auto* record = static_cast<pfa_put_record*>(value);
  if (record == nullptr) return;
  pfa* target = nullptr;
  if (!pfa_take_saving_instance(&target) || target == nullptr) target = record->copy;
  int32_t count = xar_count_inline(&record->values);
  // This must come before the frees below: the call reads the values array, and target may be the
  // very copy that is disposed of next.
  if (count > 0 && pfa_is_valid(target)) pfaloc_call_FIP(target, PfaPutNeutralData, count, record->values);
  xar_free(&record->values);
  pfa_dispose(&record->copy);
  memmgr_freemem(record);
}

}  // namespace

void nd_record_free(void* value) {
  auto* record = static_cast<pfa_nd_record*>(value);
  if (record == nullptr) return;
  int32_t count = xar_count_inline(&record->items);
  for (int32_t i = 0; i < count; ++i)
    if (pfa_host_hooks.release_item != nullptr) pfa_host_hooks.release_item(&record->items[i]);
  xar_free(&record->items);
  memmgr_freemem(record);
}

// The static key starts at -1 and is filled in by the registration. Only a free callback is given,
// so removing the entry frees the record unless attr_list_detach takes it off first.
int32_t nd_record_key(void) {
  static int32_t key = -1;
  attr_kind_register_once(nd_record_free, nullptr, nullptr, &key);
  return key;
}

int32_t put_record_key(void) {
  static int32_t key = -1;
  attr_kind_register_once(put_record_free, nullptr, nullptr, &key);
  return key;
}

// The caller owns the value returned. The last argument 0 looks the entry up without adding one.
// Null can also mean an entry that held null, which is removed all the same.
void* attr_list_detach(attr_list* list, int32_t key) {
  void** slot = attr_list_slot(list, key, 0);
  if (slot == nullptr) return nullptr;
  void* value = *slot;
  // A null value frees nothing: the entry goes, the value stays ours.
  *slot = nullptr;
  attr_list_remove(list, key);
  return value;
}

pfa_nd_record* nd_record_new(int32_t type, bool with_items, int32_t count, void* const* values) {
  auto* record = static_cast<pfa_nd_record*>(memmgr_getmem(sizeof(pfa_nd_record)));
  if (record == nullptr) return nullptr;
  // Zeroing leaves the names empty and items null, which is how a record without items stays.
  memset(record, 0, sizeof *record);
  record->type = type;
  if (with_items) {
    record->items = static_cast<void**>(xar_alloc_global(0, sizeof(void*), 10));
    // If the array could not be allocated, the record is still returned, without items.
    if (count > 0 && values != nullptr && record->items != nullptr) xar_append(&record->items, count, values);
  }
  return record;
}

// Name "part" and extension "prt" give "part.prt"; without an extension no dot is written. If the
// dot cannot be appended, the extension is left out too.
void nd_file_name(const pfa* h, char* out) {
  int32_t len = 0;
  out[0] = '\0';
  pfa_append_component(h, PFA_COMP_NAME, out, &len, PFA_NAME_SIZE);
  if (pfa_has_component(h, PFA_COMP_EXT) && pfa_text_append(".", out, &len))
    pfa_append_component(h, PFA_COMP_EXT, out, &len, PFA_NAME_SIZE);
}
