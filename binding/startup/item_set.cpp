// Item entries and item sets: an item set's name, id and flag, and the
// visit of its entries, which lie in a host array.
#include <string.h>

#include "binding/api/tk_bindings.h"
#include "binding/startup/tk_local_api.h"

namespace {

// Fills item entries, reads and writes an item set's name, id and flag, and walks the set's
// entries through caller-supplied callbacks. Bad arguments give -2 and success gives 0, while a
// visit can also return a callback's own status.
constexpr int32_t kBadInputs = -2;
constexpr int32_t kContinue = -7;
constexpr int32_t kMaxKind = 25;
// The units of a name that are copied; the 32nd is never touched.
constexpr int32_t kNameUnits = 31;

// Up to 31 units of the source, the rest of the 31 zeros.
void copy_name(char16_t* out, const char16_t* in) {
  int32_t i = 0;
  // For a 5-unit name this loop stops with i at 5 and the next one zeros indexes 5 to 30, so
  // nothing of a longer earlier name remains.
  for (; i < kNameUnits && in[i] != 0; ++i) out[i] = in[i];
  for (; i < kNameUnits; ++i) out[i] = 0;
}

}  // namespace

extern "C" int32_t ProItementryInit(const void* item, int32_t kind, int32_t reference_id, const tk_tagged_value* value,
                                    tk_item_entry* out) {
  // Kind -1 is accepted only with a reference id other than -1; otherwise 25 passes and 26 is
  // refused.
  const bool valid = kind == -1 ? reference_id != -1 : kind <= kMaxKind;
  if (!valid || value == nullptr) return kBadInputs;
  // A null out makes the call a pure check of the inputs.
  if (out == nullptr) return 0;
  if (item != nullptr) {
    out->kind = kind;
    memcpy(out->item, item, sizeof out->item);
  } else {
    // Without an item the given kind is dropped for 0, unless it is -1, and out->item keeps its
    // old bytes.
    out->kind = kind == -1 ? -1 : 0;
  }
  out->reference_id = reference_id;
  memcpy(&out->value, value, sizeof out->value);
  return 0;
}

extern "C" int32_t ProItemsetNameGet(const tk_item_set* set, char16_t* out) {
  if (set == nullptr || out == nullptr) return kBadInputs;
  copy_name(out, set->name);
  return 0;
}

extern "C" int32_t ProItemsetNameSet(tk_item_set* set, const char16_t* name) {
  if (set == nullptr || name == nullptr) return kBadInputs;
  copy_name(set->name, name);
  return 0;
}

extern "C" int32_t ProItemsetIdGet(const tk_item_set* set, int32_t* out) {
  // Set before the checks, so a null set still leaves -1 in the output.
  if (out != nullptr) *out = -1;
  if (set == nullptr || out == nullptr) return kBadInputs;
  *out = set->id;
  return 0;
}

extern "C" int32_t ProItemsetIdSet(tk_item_set* set, int32_t id) {
  if (set == nullptr) return kBadInputs;
  set->id = id;
  return 0;
}

extern "C" int32_t ProItemsetFlagGet(const tk_item_set* set, int32_t* out) {
  if (out != nullptr) *out = 0;
  if (set == nullptr || out == nullptr) return kBadInputs;
  *out = set->flag;
  return 0;
}

extern "C" int32_t ProItemsetFlagSet(tk_item_set* set, int32_t flag) {
  if (set == nullptr) return kBadInputs;
  set->flag = flag;
  return 0;
}

extern "C" int32_t ProItemsetItemsVisit(tk_item_set* set, tk_item_filter filter, tk_item_action action, void* data) {
  if (set == nullptr) return kBadInputs;
  int32_t n = 0;
  // The count is read once, so entries added by a callback are not visited.
  int32_t status = ProArraySizeGet(set->items, &n);
  if (status != 0) return status;
  for (int32_t i = 0; i < n && status == 0; ++i) {
    tk_item_entry* entry = &set->items[i];
    if (filter != nullptr) {
      status = filter(entry, data);
      if (status == kContinue) {
        status = 0;
        continue;
      }
    }
    // The action receives the filter's status and its result replaces it: a filter's 5 followed by
    // an action's 0 lets the visit go on. Without an action, the 5 ends it.
    if (action != nullptr) status = action(entry, status, data);
  }
  return status;
}
