// Internal to runtime/fileaccess: the registry rows of the location
// dispatch, shared by its registration, inheritance and lookup files.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/handle/pfa_loc.h"

// One row per location type, 96 pointer-sized slots: the registered mark
// (the row's own type once registered, 0 before) and the 95 methods.
struct pfa_loc_row {
  int32_t mark;
  int32_t unused;
  pfa_loc_func methods[PFA_LOC_METHOD_COUNT];
};
static_assert(sizeof(pfa_loc_row) == 96 * sizeof(void*), "a registry row is 96 slots");

// The registry, null until the first setup of a type other than 0.
extern pfa_loc_row* pfa_loc_registry;
// The type open for registration, 0 when none.
extern int32_t pfa_loc_current_type;

inline bool pfa_loc_type_in_range(int32_t type) { return type >= 0 && type < PFA_LOC_TYPE_COUNT; }
inline bool pfa_loc_method_in_range(int32_t method) { return method >= 0 && method < PFA_LOC_METHOD_COUNT; }
// A type's name for messages; type 14's missing name is an empty text.
inline const char* pfa_loc_type_label(int32_t type) {
  const char* name = pfa_loc_type_in_range(type) ? pfa_loc_type_names[type] : nullptr;
  return name != nullptr ? name : "";
}

// The method of a handle as the prototype of its sequence: 1 and *fn when
// found, else the call functions' answer (-1 not found, 21 stream missing).
// *h may move to a substitute handle.
template <class Fn>
int32_t pfa_loc_find(pfa** h, int32_t method, int32_t code, Fn* fn) {
  pfa_loc_func found = nullptr;
  const int32_t status = pfaloc_get_func(h, method, code, &found);
  if (status == 1) {
    *fn = reinterpret_cast<Fn>(found);
    return 1;
  }
  return status == 21 ? 21 : -1;
}

// The same by location type, for the sequences without a handle.
template <class Fn>
bool pfa_loc_find_by_type(int32_t type, int32_t method, int32_t code, Fn* fn) {
  pfa_loc_func found = nullptr;
  if (pfaloc_get_func_low(type, method, code, &found) != 1) return false;
  *fn = reinterpret_cast<Fn>(found);
  return true;
}

// Frees the registry (every type unregistered) so that nothing of it
// outlives the module; a later registration starts a new one.
void pfa_loc_registry_release(void);
