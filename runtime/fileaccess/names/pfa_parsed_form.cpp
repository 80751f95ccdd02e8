// The parsed form of a handle made from a name without parsing.
#include <string.h>

#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/names/pfa_parsed_form.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"

pfa* pfa_parsed_form(pfa* h, pfa** made) {
  *made = nullptr;
  char full[PFA_NAME_SIZE + 8];
  if (pfa_has_location(h, nullptr) != 0 || pfa_get_base_name(h, full) != PFA_E_NO_ERROR ||
      strpbrk(full, "\\/:") == nullptr)
    return h;
  if (pfa_get_full_name(h, full) != PFA_E_NO_ERROR || pfa_alloc_pro_file(made) != PFA_E_NO_ERROR) return h;
  if (pfa_parse_to_pro_file(*made, full) != PFA_E_NO_ERROR) {
    pfa_free_pro_file(made);
    return h;
  }
  // A version set on the handle wins over one written in its name.
  if (h->version != 0) (*made)->version = h->version;
  if (h->obj_type != PFA_OBJ_UNKNOWN) (*made)->obj_type = h->obj_type;
  return *made;
}
