// Turning a handle between the names of a generic model and of one of its
// instances, and recognising an instance name.
#include <string.h>

#include <string>

#include "runtime/encoding/strings/btk_conv.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileaccess/names/pfa_instance.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/text/pro_case.h"
#include "runtime/fileutil/obj_type.h"

namespace {

// The base name is written as a component: the name checks of a plain base
// name refuse '<' and '>', which an instance name must keep with its type.
int32_t put_base(pfa* h, const std::string& text) { return pfa_put_component(h, PFA_COMP_NAME, text.c_str()); }

// The split of a handle with a non-empty instance name; false otherwise.
bool split(const pfa* h, char* generic, char* instance) {
  return pfa_split_instance_name(h, generic, instance) == PFA_E_NO_ERROR && instance[0] != '\0';
}

// The base name, "<", the given name and ">": 0; 9 an invalid handle or
// null name; 17 a handle that already names an instance.
int32_t make_instance(pfa* h, const char* first, const char* inside, bool clear_private) {
  if (!pfa_is_valid(h) || first == nullptr || inside == nullptr) return PFA_E_INVALID_INPUT;
  if ((h->flags & PFA_FLAG_INSTANCE) != 0) return PFA_E_ABORTED;
  const int32_t status = put_base(h, std::string(first) + "<" + inside + ">");
  if (status != PFA_E_NO_ERROR) return status;
  h->flags |= PFA_FLAG_INSTANCE;
  if (clear_private) pfa_put_component(h, PFA_COMP_PRIVATE, "");
  return PFA_E_NO_ERROR;
}

}  // namespace

extern "C" int32_t pfa_inst_to_generic(pfa* h, char* instance, int32_t clear_private) {
  char generic[PFA_NAME_SIZE], inst[PFA_NAME_SIZE];
  if (!split(h, generic, inst)) return 0;
  if (put_base(h, generic) != PFA_E_NO_ERROR) return 0;
  h->flags &= ~PFA_FLAG_INSTANCE;
  if (clear_private != 0) pfa_put_component(h, PFA_COMP_PRIVATE, "");
  if (instance != nullptr) strcpy(instance, inst);
  return 1;
}

extern "C" int32_t pfa_inst_to_instance_w(pfa* h, char16_t* generic) {
  char gen[PFA_NAME_SIZE], inst[PFA_NAME_SIZE];
  if (!split(h, gen, inst)) return 0;
  if (put_base(h, inst) != PFA_E_NO_ERROR) return 0;
  h->flags &= ~PFA_FLAG_INSTANCE;
  if (generic != nullptr && btk_str_to_wstr_sized(generic, PFA_NAME_SIZE, gen) == nullptr) generic[0] = u'\0';
  return 1;
}

extern "C" int32_t pfa_generic_to_inst(pfa* h, const char* instance) {
  char base[PFA_NAME_SIZE] = "";
  if (pfa_is_valid(h)) pfa_get_base_name(h, base);
  return make_instance(h, instance, base, false);
}

extern "C" int32_t pfa_instance_to_inst_w(pfa* h, const char16_t* generic) {
  if (generic == nullptr) return PFA_E_INVALID_INPUT;
  char narrow[PFA_NAME_SIZE], base[PFA_NAME_SIZE] = "";
  if (btk_wstr_to_str_sized(narrow, PFA_NAME_SIZE, generic) == nullptr) return PFA_E_NO_SPACE;
  if (pfa_is_valid(h)) pfa_get_base_name(h, base);
  return make_instance(h, base, narrow, true);
}

extern "C" int32_t pfa_detect_instance_name(pfa* h) {
  if (!pfa_is_valid(h)) return 0;
  char extension[PFA_NAME_SIZE], generic[PFA_NAME_SIZE], inst[PFA_NAME_SIZE];
  if (pfa_get_extension(h, extension) != PFA_E_NO_ERROR || extension[0] == '\0') return 0;
  pro_str_tolower(extension, extension);
  const int32_t type = obj_type_from_ext(extension);
  if (type < 0 || obj_type_has_instances(type) == 0 || !split(h, generic, inst)) return 0;
  char base[PFA_NAME_SIZE];
  pfa_get_base_name(h, base);
  pro_str_tolower(base, base);
  put_base(h, base);
  pfa_put_component(h, PFA_COMP_EXT, extension);
  h->flags |= PFA_FLAG_INSTANCE;
  pfa_type_from_extension(h, static_cast<int32_t>(strlen(base)), 0);
  return 1;
}
