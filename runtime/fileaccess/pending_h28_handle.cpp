// Least stand-ins for calls whose owners land beside this code.
#include "runtime/fileaccess/pending_h28_handle.h"

#include <string.h>

#include "runtime/memory/xarray/xarray.h"

// least stand-in until its owner lands
extern "C" void attr_list_copy(attr_list* /*from*/, attr_list* to, void* /*new_owner*/) { *to = nullptr; }

// least stand-in until its owner lands
extern "C" void attr_list_free(attr_list* list) {
  xar_free(list);
  *list = nullptr;
}

// least stand-in until its owner lands
extern "C" int32_t pfa_copy_location(pfa* h, pfa* target) {
  if ((target->flags & PFA_FLAG_OPEN) != 0) return 1;
  // Components 0 to 2 lead the name text; the target's other components
  // move behind the copied location.
  int16_t from_end = h->ranges[PFA_COMP_LOC3].end;
  int16_t to_end = target->ranges[PFA_COMP_LOC3].end;
  size_t rest = strlen(target->name) - static_cast<size_t>(to_end);
  if (static_cast<size_t>(from_end) + rest >= PFA_NAME_SIZE) return 1;
  memmove(target->name + from_end, target->name + to_end, rest + 1);
  memcpy(target->name, h->name, static_cast<size_t>(from_end));
  for (int i = 0; i <= PFA_COMP_LOC3; ++i) target->ranges[i] = h->ranges[i];
  for (int i = PFA_COMP_NAME; i < PFA_COMP_COUNT; ++i) {
    target->ranges[i].start = static_cast<int16_t>(target->ranges[i].start - to_end + from_end);
    target->ranges[i].end = static_cast<int16_t>(target->ranges[i].end - to_end + from_end);
  }
  target->loc_type = h->loc_type;
  return 0;
}

// least stand-in until its owner lands
extern "C" int32_t pfa_get_nd_record(pfa* /*h*/, int32_t* count, void*** items, char16_t** made_name,
                                     char16_t** generic_name, int32_t* type, char** file_name) {
  if (count != nullptr) *count = 0;
  if (items != nullptr) *items = nullptr;
  if (made_name != nullptr) *made_name = nullptr;
  if (generic_name != nullptr) *generic_name = nullptr;
  if (type != nullptr) *type = 0;
  if (file_name != nullptr) *file_name = nullptr;
  return PFA_E_NOT_FOUND;
}
