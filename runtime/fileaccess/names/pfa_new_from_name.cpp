// Handles made from narrow or wide names, as files, directories, relative
// to another handle or dependent on one; not opened. Each frees what it
// made when the name does not parse.
#include <string.h>

#include "runtime/fileaccess/record/pfa.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileaccess/names/pfa_cur_dir.h"
#include "runtime/fileaccess/names/pfa_narrow_name.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/text/pro_wstring.h"

namespace {

// Turns text, or an existing handle, into a newly allocated handle for the caller, or null on
// failure. Narrow names meet in parsed(), which allocates, parses and frees again if the parse
// fails; wide names are first narrowed into a stack buffer and passed to the narrow counterpart.
// The failure paths return the pointer after pfa_free_pro_file, so they depend on that call
// setting it to null.
constexpr int32_t kDependencyType = 4;

// An empty name names nothing.
pfa* parsed(pfa* reference, const char* name, int32_t dir_mode) {
  if (name == nullptr || name[0] == '\0') return nullptr;
  pfa* h = nullptr;
  if (pfa_alloc_pro_file(&h) != PFA_E_NO_ERROR) return nullptr;
  if (pfa_parse_relative_to(h, reference, name, dir_mode) != PFA_E_NO_ERROR) pfa_free_pro_file(&h);
  return h;
}

}  // namespace

bool pfa_narrow_name(const char16_t* name, char* out) {
  // Any result but PRO_WCS_BUF_DONE is a failure, so out, which must hold PFA_NAME_SIZE chars, is
  // used only after true.
  return name != nullptr && pro_wcs_to_mbs_buf(name, out, PFA_NAME_SIZE) == PRO_WCS_BUF_DONE;
}

extern "C" pfa* pfa_new_from_name(const char* name) { return parsed(nullptr, name, PFA_PARSE_ASK_FOLDER); }

// Without the folder question, an existing folder of that name does not turn the handle into a
// directory.
extern "C" pfa* pfa_new_from_name_no_probe(const char* name) { return parsed(nullptr, name, PFA_PARSE_NO_FOLDER); }

extern "C" pfa* pfa_new_from_wname(const char16_t* name) {
  char narrow[PFA_NAME_SIZE];
  return pfa_narrow_name(name, narrow) ? pfa_new_from_name(narrow) : nullptr;
}

extern "C" pfa* pfa_new_relative_name(pfa* reference, const char* name) {
  return parsed(reference, name, PFA_PARSE_ASK_FOLDER);
}

extern "C" pfa* pfa_new_relative_wname(pfa* reference, const char16_t* name) {
  char narrow[PFA_NAME_SIZE];
  return pfa_narrow_name(name, narrow) ? pfa_new_relative_name(reference, narrow) : nullptr;
}

// A delimiter is added when the name does not end in one.
extern "C" pfa* pfa_new_dir_from_name(const char* name) {
  if (name == nullptr) return nullptr;
  const size_t n = strlen(name);
  if (n == 0 || name[n - 1] == '\\' || name[n - 1] == '/') return pfa_new_from_name(name);
  // The delimiter and the terminator need two more bytes: with a size of 260, a name of 258 fits
  // and one of 259 is refused.
  if (n + 1 >= PFA_NAME_SIZE) return nullptr;
  char dir[PFA_NAME_SIZE];
  memcpy(dir, name, n);
  dir[n] = '/';
  dir[n + 1] = '\0';
  return pfa_new_from_name(dir);
}

extern "C" pfa* pfa_new_dir_from_wname(const char16_t* name) {
  char narrow[PFA_NAME_SIZE];
  return pfa_narrow_name(name, narrow) ? pfa_new_dir_from_name(narrow) : nullptr;
}

extern "C" pfa* pfa_new_parent_dir(pfa* h) {
  if (!pfa_is_valid(h)) return nullptr;
  pfa* parent = nullptr;
  if (pfa_alloc_pro_file(&parent) != PFA_E_NO_ERROR) return nullptr;
  if (pfa_get_parent_dir(h, parent) != PFA_E_NO_ERROR) pfa_free_pro_file(&parent);
  return parent;
}

// The model name of the hints is the given handle's base name and
// extension.
extern "C" pfa* pfa_new_dependent(pfa* h, const char* name, int32_t type, int32_t hint_flags) {
  pfa* copy = pfa_duplicate(h);
  if (copy == nullptr) return nullptr;
  char16_t model[PFA_NAME_SIZE] = {};
  // A null name keeps the duplicate's own name, and type -1 keeps the type it has by then. The
  // first step that fails skips the rest.
  bool ok = name == nullptr || pfa_parse_relative_to(copy, h, name, PFA_PARSE_ASK_FOLDER) == PFA_E_NO_ERROR;
  if (ok && type != -1) ok = pfa_put_obj_type(copy, type) == PFA_E_NO_ERROR;
  if (ok) ok = pfa_make_absolute(copy) == PFA_E_NO_ERROR;
  // Read from h, not from the copy, whose name may just have been replaced.
  if (ok) ok = pfa_get_file_wname(h, PFA_NAME_BASE | PFA_NAME_EXT, model) == PFA_E_NO_ERROR;
  if (ok) ok = pfa_set_content_hints(copy, model, kDependencyType, hint_flags, nullptr, 0, nullptr) == PFA_E_NO_ERROR;
  if (!ok) pfa_free_pro_file(&copy);
  return copy;
}
