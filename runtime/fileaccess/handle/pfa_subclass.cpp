// The subclass value and the directory entry index attached to a handle:
// plain 32-bit values under keys of their own, copied by value with the
// handle.
#include <stdint.h>

#include "runtime/fileaccess/record/pfa_attach.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/handle/pfa_accessors_internal.h"
#include "runtime/fileaccess/handle/pfa_inst_handle.h"
#include "runtime/fileaccess/handle/pfa_handle.h"

namespace {

int32_t subclass_key = -1;
int32_t entry_index_key = -1;

void copy_value(void* value, void** slot) { *slot = value; }

int32_t key_of(int32_t* slot) {
  attr_kind_register_once(nullptr, copy_value, nullptr, slot);
  return *slot;
}

// The value is kept in the slot's pointer itself.
int32_t attach(pfa* h, int32_t* key, int32_t value) {
  const int32_t k = key_of(key);
  void** slot = k >= 0 ? attr_list_slot(&h->attrs, k, 1) : nullptr;
  if (slot == nullptr) return PFA_E_NOT_FOUND;
  *slot = reinterpret_cast<void*>(static_cast<intptr_t>(value));
  return PFA_E_NO_ERROR;
}

void** find(const pfa* h, int32_t key) {
  if (!pfa_is_valid(h) || key < 0) return nullptr;
  return attr_list_slot(const_cast<attr_list*>(&h->attrs), key, 0);
}

}  // namespace

extern "C" int32_t pfa_set_subclass(pfa* h, int32_t value) {
  if (!pfa_is_valid(h)) return PFA_E_NOT_VALID;
  const int32_t status = attach(h, &subclass_key, value);
  if (status != PFA_E_NO_ERROR) return status;
  pfa* instance = nullptr;
  if (pfa_get_inst_pfa(h, &instance, 0) == PFA_E_NO_ERROR && pfa_is_valid(instance))
    attach(instance, &subclass_key, value);
  return PFA_E_NO_ERROR;
}

extern "C" int32_t pfa_has_subclass(const pfa* h) { return find(h, subclass_key) != nullptr ? 1 : 0; }

// The attached subclass into *value: 0, or 2 when none is attached.
int32_t pfa_attached_subclass(const pfa* h, int32_t* value) {
  void** slot = find(h, subclass_key);
  if (slot == nullptr) return PFA_E_NOT_FOUND;
  *value = static_cast<int32_t>(reinterpret_cast<intptr_t>(*slot));
  return PFA_E_NO_ERROR;
}

extern "C" int32_t pfa_set_dir_entry_index(pfa* h, int32_t index) {
  if (!pfa_is_valid(h)) return PFA_E_NOT_VALID;
  return attach(h, &entry_index_key, index);
}

extern "C" int32_t pfa_get_dir_entry_index(const pfa* h, int32_t* index) {
  if (!pfa_is_valid(h) || index == nullptr) return PFA_E_INVALID_INPUT;
  void** slot = find(h, entry_index_key);
  if (slot == nullptr) return PFA_E_NOT_FOUND;
  *index = static_cast<int32_t>(reinterpret_cast<intptr_t>(*slot));
  return PFA_E_NO_ERROR;
}
