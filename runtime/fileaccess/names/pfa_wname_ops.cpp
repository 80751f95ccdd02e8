// Wide names made absolute or lower-cased through a handle, and the test of
// whether a wide name is relative.
#include "runtime/fileaccess/record/pfa.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileaccess/names/pfa_cur_dir.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/text/pro_wstring.h"

namespace {

// A handle parsed from the wide name, or null.
pfa* parsed(const char16_t* name) { return name != nullptr ? pfa_new_from_wname(name) : nullptr; }

}  // namespace

extern "C" int32_t pfa_absolute_wname(const char16_t* name, char16_t* out) {
  if (name == nullptr || out == nullptr) return PFA_E_INVALID_INPUT;
  if (name[0] == 0) {
    pfa* current = pfa_get_cur_dir();
    if (current == nullptr || pfa_get_full_wname(current, out) != PFA_E_NO_ERROR) {
      out[0] = 0;
      return PFA_E_INVALID_INPUT;
    }
    return PFA_E_NO_ERROR;
  }
  pfa* h = parsed(name);
  int32_t status = h != nullptr ? pfa_make_absolute(h) : PFA_E_INVALID_INPUT;
  if (status == PFA_E_NO_ERROR) status = pfa_get_full_wname(h, out);
  pfa_free_pro_file(&h);
  if (status != PFA_E_NO_ERROR && out != name) out[0] = 0;
  return status == PFA_E_NO_ERROR ? PFA_E_NO_ERROR : PFA_E_INVALID_INPUT;
}

extern "C" int32_t pfa_lowercase_wname(const char16_t* name, char16_t* out) {
  if (name == nullptr || out == nullptr) return 1;
  pfa* h = parsed(name);
  char16_t lowered[PFA_NAME_SIZE];
  const bool done =
      h != nullptr && pfa_lowercase_file_name(h) == PFA_E_NO_ERROR && pfa_get_full_wname(h, lowered) == PFA_E_NO_ERROR;
  pfa_free_pro_file(&h);
  if (!done) {
    // The output holds 260 units: a longer input is copied as far as fits.
    if (out != name) {
      size_t n = 0;
      for (; n + 1 < PFA_NAME_SIZE && name[n] != 0; ++n) out[n] = name[n];
      out[n] = 0;
    }
    return 1;
  }
  pro_wcscpy(out, lowered);
  return 0;
}

extern "C" int32_t pfa_wname_is_relative(const char16_t* name) {
  pfa* h = parsed(name);
  if (h == nullptr) return 0;
  const int32_t relative = pfa_is_absolute(h) ? 0 : 1;
  pfa_free_pro_file(&h);
  return relative;
}
