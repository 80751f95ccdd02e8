// Least stand-ins until their owners land.
#include "runtime/fileutil/pending_i38-util.h"

#include <string.h>

#include <initializer_list>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "emu/crt/crt_io.h"
#include "emu/win32/win32.h"
#include "runtime/fileaccess/pfa_accessors.h"
#include "runtime/fileaccess/pfa_components.h"
#include "runtime/fileaccess/pfa_parse.h"
#include "runtime/text/pro_wstring.h"

namespace {

// The output must have room for PFA_NAME_SIZE bytes. Any conversion result other than
// PRO_WCS_BUF_DONE counts as failure, and callers then leave the buffer unread.
bool narrow_name(const char16_t* name, char* out) {
  return name != nullptr && pro_wcs_to_mbs_buf(name, out, PFA_NAME_SIZE) == PRO_WCS_BUF_DONE;
}

// Gives a new handle that the caller owns, or null for an empty name or a failed allocation. After
// a failed parse, returning h relies on pfa_free_pro_file setting it to null through its address.
pfa* parsed(pfa* reference, const char* name) {
  pfa* h = nullptr;
  if (name == nullptr || name[0] == '\0' || pfa_alloc_pro_file(&h) != PFA_E_NO_ERROR) return nullptr;
  if (pfa_parse_relative_to(h, reference, name, PFA_PARSE_ASK_FOLDER) != PFA_E_NO_ERROR) pfa_free_pro_file(&h);
  return h;
}

bool full_name(pfa* h, char* out) { return pfa_is_valid(h) && pfa_get_full_name(h, out) == PFA_E_NO_ERROR; }

}  // namespace

// least stand-in until its owner lands
extern "C" pfa* pfa_new_dir_from_wname(const char16_t* name) {
  char narrow[PFA_NAME_SIZE];
  return narrow_name(name, narrow) ? pfa_new_dir_from_name(narrow) : nullptr;
}

// least stand-in until its owner lands
extern "C" pfa* pfa_new_relative_wname(pfa* directory, const char16_t* name) {
  char narrow[PFA_NAME_SIZE];
  return narrow_name(name, narrow) ? parsed(directory, narrow) : nullptr;
}

// least stand-in until its owner lands
extern "C" int32_t pfa_chdir(pfa* h) {
  char name[PFA_NAME_SIZE];
  // The name is filled only when both checks pass, so it is not used before that. The change of
  // directory then applies to the whole process.
  if (!pfa_is_dir(h) || !full_name(h, name)) return PFA_E_NOT_VALID;
  return SetCurrentDirectoryA(name) ? PFA_E_NO_ERROR : PFA_E_ERROR;
}
