// Collecting a location's neutral data for a handle into its record: the
// host says whether it wants data for the type; the handle asked is the
// instance being made, a copy named by the registered name, or the handle
// itself.
#include <string.h>

#include "runtime/fileaccess/handle/pfa_nd_record.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/record/pfa_status.h"
#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileaccess/names/pfa_instance.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/text/pro_wstring.h"

namespace {

void copy_wide(char16_t* out, const char16_t* text) {
  size_t n = 0;
  while (text != nullptr && text[n] != u'\0' && n + 1 < PFA_NAME_SIZE) ++n;
  if (n > 0) memcpy(out, text, n * sizeof(char16_t));
  out[n] = u'\0';
}

}  // namespace

extern "C" int32_t pfa_collect_nd_record(pfa* h, int32_t mode) {
  if (!pfa_is_valid(h)) return PFA_E_NOT_VALID;
  attr_list_remove(&h->attrs, nd_record_key());
  int32_t type = h->obj_type;
  void* value = nullptr;
  int32_t answer = pfa_ndreg_has_data(type, mode, &value);
  if (answer == 0) return PFA_E_NO_ERROR;

  pfa* asked = h;
  pfa* temporary = nullptr;
  const char16_t* name = nullptr;
  char16_t made_name[32] = u"";
  pfa* made = nullptr;
  const char16_t* made_wide = nullptr;
  if (pfa_take_making_instance(&made, &made_wide) && pfa_is_valid(made)) {
    asked = made;
    name = made_wide;
    type = made->obj_type;
    char16_t generic[32];
    if (pfa_split_instance_wname32(made, generic, made_name) != PFA_E_NO_ERROR) made_name[0] = u'\0';
  } else if (pfa_has_registered_name()) {
    char base[PFA_NAME_SIZE];
    const char16_t* wide = nullptr;
    if (pfa_get_component(h, PFA_COMP_NAME, base, sizeof base) == PFA_E_NO_ERROR &&
        pfa_match_registered_name(base, &wide) == PFA_E_NO_ERROR) {
      temporary = pfa_duplicate(h);
      if (temporary != nullptr) {
        asked = temporary;
        name = wide;
      }
    }
  }

  int32_t status = PFA_E_NO_ERROR;
  if (pfaloc_supports_method(asked, PfaGetNeutralData) != 0) {
    int32_t count = 0;
    void** items = nullptr;
    status = pfaloc_call_FIPPP(asked, PfaGetNeutralData, answer, value, &count, &items);
    // The location's array stays the location's: the record holds a copy,
    // empty for success without items, none for a failure.
    pfa_nd_record* record = nd_record_new(type, status == PFA_E_NO_ERROR, count, items);
    if (record != nullptr) {
      char16_t generic[32], instance[32];
      if (pfa_split_instance_wname32(asked, generic, instance) == PFA_E_NO_ERROR)
        copy_wide(record->generic_name, generic);
      if (asked != h && name != nullptr && name[0] != u'\0') {
        char narrow[PFA_NAME_SIZE];
        if (pro_wcs_to_mbs_buf(name, narrow, sizeof narrow) == PRO_WCS_BUF_DONE) pfa_set_base_name(asked, narrow);
      }
      nd_file_name(asked, record->file_name);
      copy_wide(record->made_name, made_name);
      nd_record_attach(h, record);
    }
  }
  pfa_dispose(&temporary);
  return status;
}

extern "C" int32_t pfa_collect_nd_record_all(pfa* h) { return pfa_collect_nd_record(h, 0xffff); }
