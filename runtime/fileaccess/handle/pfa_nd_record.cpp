// A handle's neutral-data record: reading it, taking it off, moving it to
// another handle, making one from values, and handing its items to the
// host's propagation.
#include "runtime/fileaccess/handle/pfa_nd_record.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/record/pfa_status.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/memory/xarray/xarray.h"

namespace {

// The lookup never adds an entry. An invalid handle gives null just like a handle without a
// record, so callers cannot tell the two apart.
pfa_nd_record* record_of(pfa* h) {
  if (!pfa_is_valid(h)) return nullptr;
  void** slot = attr_list_slot(&h->attrs, nd_record_key(), 0);
  return slot != nullptr ? static_cast<pfa_nd_record*>(*slot) : nullptr;
}

// Takes ownership in every case: the record ends up on h, or is freed when no slot can be had.
// Removing the old entry runs its free callback, so the record passed in must not be the one still
// attached to h.
void attach(pfa* h, pfa_nd_record* record) {
  attr_list_remove(&h->attrs, nd_record_key());
  void** slot = attr_list_slot(&h->attrs, nd_record_key(), 1);
  if (slot != nullptr)
    *slot = record;
  else
    nd_record_free(record);
}

int32_t propagate(pfa_nd_record* record) {
  int32_t count = record != nullptr ? xar_count_inline(&record->items) : 0;
  if (count < 1) return 0;
  // 0xfffd has bit 0x4 set, so ndinst_propagate tries the extra object when the items give no
  // instantiator. No target is registered, since none is passed.
  return pfa_propagate_items(count, record->items, record->type, record->file_name, 0xfffd, nullptr);
}

}  // namespace

void nd_record_attach(pfa* h, pfa_nd_record* record) { attach(h, record); }

// The outputs point into the record, which keeps ownership: they hold only until it is replaced,
// freed or taken off. Without a record each output asked for is set to 0 or null.
extern "C" int32_t pfa_get_nd_record(pfa* h, int32_t* count, void*** items, char16_t** made_name,
                                     char16_t** generic_name, int32_t* type, char** file_name) {
  pfa_nd_record* record = record_of(h);
  if (count != nullptr) *count = record != nullptr ? xar_count_inline(&record->items) : 0;
  if (items != nullptr) *items = record != nullptr ? record->items : nullptr;
  if (made_name != nullptr) *made_name = record != nullptr ? record->made_name : nullptr;
  if (generic_name != nullptr) *generic_name = record != nullptr ? record->generic_name : nullptr;
  if (type != nullptr) *type = record != nullptr ? record->type : 0;
  if (file_name != nullptr) *file_name = record != nullptr ? record->file_name : nullptr;
  return record != nullptr ? PFA_E_NO_ERROR : PFA_E_NOT_FOUND;
}

// On 1 with a place given, the caller owns the record and must attach it or free it with
// nd_record_free.
extern "C" int32_t pfa_take_nd_record(pfa* h, pfa_nd_record** record) {
  if (record != nullptr) *record = nullptr;
  if (!pfa_is_valid(h)) return 0;
  auto* taken = static_cast<pfa_nd_record*>(attr_list_detach(&h->attrs, nd_record_key()));
  if (taken == nullptr) return 0;
  // A caller without a place for it gets nothing to leak: it is freed.
  if (record != nullptr)
    *record = taken;
  else
    nd_record_free(taken);
  return 1;
}

// The record on "to" is freed only when "from" has one to give; otherwise "to" keeps its own.
extern "C" void pfa_move_nd_record(pfa* from, pfa* to) {
  if (!pfa_is_valid(from) || !pfa_is_valid(to) || from == to) return;
  pfa_nd_record* record = nullptr;
  if (pfa_take_nd_record(from, &record)) attach(to, record);
}

// The array holds copies of the pointers, not of what they point to, and the host's release_item
// gets them when the record is freed. The file name is taken from h now and does not follow later
// changes. Without memory for the record, h keeps the one it had.
extern "C" void pfa_make_nd_record(pfa* h, int32_t count, void** values) {
  if (!pfa_is_valid(h)) return;
  pfa_nd_record* record = nd_record_new(h->obj_type, true, count, values);
  if (record == nullptr) return;
  nd_file_name(h, record->file_name);
  attach(h, record);
}

// The record stays on the handle, so its items can be propagated again.
extern "C" int32_t pfa_propagate_nd_record(pfa* h) { return propagate(record_of(h)); }

// Uses up the record, which must already be off its handle, or the list would free it a second
// time. The items are released only after the propagation; null gives 0.
extern "C" int32_t pfa_propagate_and_free_nd_record(pfa_nd_record* record) {
  int32_t result = propagate(record);
  nd_record_free(record);
  return result;
}
