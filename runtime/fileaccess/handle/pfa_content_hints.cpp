// Content hints attached to a handle: the model a file holds, its
// category, dependency type, flags and up to nine numbered properties,
// handed to the handle's location whenever they change or are copied.
#include <string.h>

#include "binding/startup/report/tk_dbg.h"
#include "binding/startup/report/tk_runmode.h"
#include "runtime/fileaccess/record/pfa_attach.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/text/btk_utf8_rtl.h"
#include "runtime/text/pro_wstring.h"
#include "runtime/fileutil/file_names.h"
#include "runtime/fileutil/obj_type.h"

namespace {

// Keeps one block of hints per handle, stored in the handle's attribute list under a key that the
// first set registers. The setter fills the block with copies of the caller's texts and values and
// then calls the handle's location. The getters look up the same block and hand out pointers into
// it, so these last only until the hints are set again or the attributes are released. The
// registered callbacks free the block and give a copied handle a block of its own.
const char* const kName = "pfa_set_content_hints";
int32_t hints_key = -1;

void free_properties(pfa_content_hints* hints) {
  for (int32_t i = 0; hints->properties != nullptr && i < hints->count; ++i) memmgr_freemem(hints->properties[i].value);
  memmgr_freemem(hints->properties);
  // The setter keeps the block and refills it after this call, so it must not be left pointing at
  // freed values.
  hints->properties = nullptr;
  hints->count = 0;
}

// Copies of the ids and value texts; false when memory ran out (nothing
// kept then).
bool copy_properties(pfa_content_hints* hints, int32_t count, const pfa_hint_property* from) {
  auto* to = static_cast<pfa_hint_property*>(memmgr_getmem(sizeof(pfa_hint_property) * static_cast<size_t>(count)));
  if (to == nullptr) return false;
  // Zeroed so that a half-filled array can be released: if the second of three values cannot be
  // copied, the first is freed and the other two are still null.
  memset(to, 0, sizeof(pfa_hint_property) * static_cast<size_t>(count));
  hints->properties = to;
  hints->count = count;
  for (int32_t i = 0; i < count; ++i) {
    to[i].id = from[i].id;
    // A null value is legal and stays null, with its id kept; only a failed copy of a real text
    // undoes the whole array.
    if (from[i].value != nullptr && (to[i].value = pro_strdup(from[i].value)) == nullptr) {
      free_properties(hints);
      return false;
    }
  }
  return true;
}

void free_hints(void* value) {
  auto* hints = static_cast<pfa_content_hints*>(value);
  if (hints == nullptr) return;
  free_properties(hints);
  memmgr_freemem(hints);
}

void copy_hints(void* value, void** slot) {
  const auto* from = static_cast<const pfa_content_hints*>(value);
  auto* to = static_cast<pfa_content_hints*>(memmgr_getmem(sizeof(pfa_content_hints)));
  // With nothing to copy or no memory for it, the slot is left as it was.
  if (from == nullptr || to == nullptr) {
    memmgr_freemem(to);
    return;
  }
  *to = *from;
  // The struct assignment also copied the pointer to the source's array. It is dropped before the
  // values are duplicated, or both blocks would free the same memory.
  to->properties = nullptr;
  to->count = 0;
  if (from->count > 0) copy_properties(to, from->count, from->properties);
  *slot = to;
}

void post_copy_hints(void*, void**, void* owner) {
  // Takes the new owner, not the source, so that the copy's location learns of the hints as it
  // would after a set.
  if (pfa_is_valid(static_cast<pfa*>(owner))) pfaloc_call_F(static_cast<pfa*>(owner), PfaSetContentHints);
}

int32_t key() {
  attr_kind_register_once(free_hints, copy_hints, post_copy_hints, &hints_key);
  return hints_key;
}

pfa_content_hints* hints_of(const pfa* h) {
  // A negative key means that no hints were ever set in this process. Reading does not register
  // the kind, and the lookup passes 0 where the setter passes 1 to add an entry.
  if (!pfa_is_valid(h) || hints_key < 0) return nullptr;
  void** slot = attr_list_slot(const_cast<attr_list*>(&h->attrs), hints_key, 0);
  return slot != nullptr ? static_cast<pfa_content_hints*>(*slot) : nullptr;
}

size_t wide_length(const char16_t* text) {
  size_t n = 0;
  while (text[n] != 0) ++n;
  return n;
}

void copy_wide(char16_t* to, const char16_t* from) {
  size_t n = wide_length(from);
  // Cuts the text to leave room for the terminator: one of exactly PFA_HINT_NAME_UNITS units loses
  // its last unit.
  if (n >= PFA_HINT_NAME_UNITS) n = PFA_HINT_NAME_UNITS - 1;
  memcpy(to, from, n * sizeof(char16_t));
  to[n] = 0;
}

// Lower-cased when the name has an extension whose type is not -1 and
// whose names do not keep case; an unknown extension (-2) takes the type
// table's default row.
void store_model_name(pfa_content_hints* hints, const char16_t* name) {
  char16_t ext[PFA_HINT_NAME_UNITS] = {};
  int32_t type = -1;
  // The length test keeps the extension within its buffer. A longer name is not split, so its type
  // stays -1 and it is stored cut short with its case unchanged.
  if (wide_length(name) < PFA_HINT_NAME_UNITS && split_name_ext_w(name, nullptr, ext) == 0 && ext[0] != 0)
    type = obj_type_from_ext_w(ext);
  copy_wide(hints->model_name, name);
  if (type != -1 && !obj_type_keeps_case(type)) {
    for (char16_t* p = hints->model_name; *p != 0; ++p) *p = static_cast<char16_t>(btk_unicode_towlower(*p));
  } else {
    dbg_info_msg(kName, "leaving %ws alone", name);
  }
}

bool trace_mode() { return get_run_mode() == 9998 || get_run_mode() == 7324468; }

}  // namespace

extern "C" int32_t pfa_set_content_hints(pfa* h, const char16_t* model_name, int32_t dependency, int32_t flags,
                                         const char16_t* category, int32_t count, const pfa_hint_property* properties) {
  const bool named = model_name != nullptr && model_name[0] != 0;
  // Dependencies 2, 3 and 4 need a model name: 3 with a null or empty name is refused before
  // anything changes, while 1 passes without one.
  if (!pfa_is_valid(h) || (dependency >= 2 && dependency <= 4 && !named)) return PFA_E_INVALID_INPUT;
  const int32_t k = key();
  void** slot = k >= 0 ? attr_list_slot(&h->attrs, k, 1) : nullptr;
  if (slot == nullptr) return PFA_E_CANT_OPEN;
  auto* hints = static_cast<pfa_content_hints*>(*slot);
  if (hints != nullptr) {
    dbg_info_msg(kName, "overwriting existing data");
    free_properties(hints);
  } else {
    hints = static_cast<pfa_content_hints*>(memmgr_getmem(sizeof(pfa_content_hints)));
    if (hints == nullptr) return PFA_E_NO_SPACE;
    memset(hints, 0, sizeof *hints);
    *slot = hints;
  }
  // A missing name or a null category leaves the text already in the block, which is empty in a
  // new one. Dependency and flags are overwritten on each set.
  if (named) store_model_name(hints, model_name);
  if (category != nullptr) copy_wide(hints->category, category);
  hints->dependency = dependency;
  hints->flags = flags;
  // A count out of range, such as -1, is reported; if the report returns, the hints are stored
  // with no properties.
  if (count < 0 || count > PFA_HINT_MAX_PROPERTIES) {
    dbg_err_crash_fmt(kName, "unexpected number of properties");
    count = 0;
  }
  if (count > 0 && properties == nullptr) {
    dbg_err_crash_fmt(kName, "NULL properties");
  } else if (count > 0 && !copy_properties(hints, count, properties)) {
    return PFA_E_NO_SPACE;
  }
  if (trace_mode()) {
    dbg_info_msg(kName, "setting %ws %ws %d %d for %s", hints->model_name, hints->category, dependency, flags, h->name);
  }
  // Comes last, so that the location finds the block complete; the error returns above do not
  // reach it.
  pfaloc_call_F(h, PfaSetContentHints);
  return PFA_E_NO_ERROR;
}

extern "C" int32_t pfa_get_content_hints(const pfa* h, const char16_t** model_name, int32_t* dependency, int32_t* flags,
                                         const char16_t** category, int32_t* count, void** properties) {
  if (!pfa_is_valid(h) || model_name == nullptr || dependency == nullptr || flags == nullptr)
    return PFA_E_INVALID_INPUT;
  const pfa_content_hints* hints = hints_of(h);
  *model_name = hints != nullptr && hints->model_name[0] != 0 ? hints->model_name : nullptr;
  *dependency = hints != nullptr ? hints->dependency : 0;
  *flags = hints != nullptr ? hints->flags : 0;
  // The last three outputs are optional, unlike the first three. An empty text is given as null.
  if (category != nullptr) *category = hints != nullptr && hints->category[0] != 0 ? hints->category : nullptr;
  if (count != nullptr) *count = hints != nullptr ? hints->count : 0;
  if (properties != nullptr) *properties = hints != nullptr ? hints->properties : nullptr;
  if (trace_mode()) {
    if (hints != nullptr)
      dbg_info_msg("pfa_get_content_hints", "model %ws dep %d flags %d", hints->model_name, hints->dependency,
                   hints->flags);
    else
      dbg_info_msg("pfa_get_content_hints", "clueless");
  }
  // Without hints the outputs have still been set, to null and 0, so a caller may read them after
  // PFA_E_NOT_FOUND.
  return hints != nullptr ? PFA_E_NO_ERROR : PFA_E_NOT_FOUND;
}

extern "C" int32_t pfa_has_content_hints(const pfa* h, int32_t* out) {
  if (!pfa_is_valid(h)) {
    if (out != nullptr) *out = 0;
    return PFA_E_INVALID_INPUT;
  }
  // Having no hints is a normal answer here: 0 in the output and a success status.
  if (out != nullptr) *out = hints_of(h) != nullptr ? 1 : 0;
  return PFA_E_NO_ERROR;
}

extern "C" int32_t pfa_hints_type_is_4(const pfa* h) {
  const pfa_content_hints* hints = hints_of(h);
  // Compares only the low three bits: 12 & 7 is 4 and counts, 6 does not. An invalid handle or one
  // without hints gives 0.
  return hints != nullptr && (hints->dependency & 7) == 4 ? 1 : 0;
}
