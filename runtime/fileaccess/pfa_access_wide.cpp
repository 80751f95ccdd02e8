// Wide-text twins of the name getters and setters: the narrow forms with a
// conversion on the way in or out.
#include <string.h>

#include "runtime/fileaccess/pending_p29_setters.h"
#include "runtime/fileaccess/pfa_parse.h"
#include "runtime/fileaccess/pfa_accessors.h"
#include "runtime/fileaccess/pfa_accessors_internal.h"
#include "runtime/text/pro_wstring.h"
#include "runtime/memory/memmgr/memmgr.h"

namespace {

// Runs set with the narrow form of text (null stays null).
template <class Set>
int32_t with_narrow(const char16_t* text, Set set) {
  // A null text skips the conversion, so the narrow setter alone decides what null means and which
  // status it gives.
  if (text == nullptr) return set(nullptr);
  char* narrow = pro_wcs_to_new_mbs(text);
  // A text that cannot be converted ends here, before the setter runs, so the handle is left as it
  // was.
  if (narrow == nullptr) return PFA_E_INVALID_INPUT;
  const int32_t status = set(narrow);
  // The narrow text lives only as long as the call to set, whose status is held until the block is
  // released.
  memmgr_freemem(narrow);
  return status;
}

}  // namespace

extern "C" int32_t pfa_get_full_wname(const pfa* h, char16_t* buf) {
  if (buf == nullptr) return PFA_E_INVALID_INPUT;
  // Emptied before the lookup, so a caller that ignores a failed status still reads a terminated,
  // empty text.
  buf[0] = 0;
  char text[PFA_NAME_SIZE];
  const int32_t status = pfa_get_full_name(h, text);
  return status != PFA_E_NO_ERROR ? status : pfa_widen_name(text, buf);
}

extern "C" int32_t pfa_get_file_wname(const pfa* h, int32_t flags, char16_t* buf) {
  if (buf == nullptr) return PFA_E_INVALID_INPUT;
  buf[0] = 0;
  char text[PFA_NAME_SIZE];
  const int32_t status = pfa_get_file_name(const_cast<pfa*>(h), flags, text);
  return status != PFA_E_NO_ERROR ? status : pfa_widen_name(text, buf);
}

extern "C" int32_t pfa_get_wbase_name(const pfa* h, char16_t* buf) {
  if (buf == nullptr) return PFA_E_INVALID_INPUT;
  buf[0] = 0;
  char text[PFA_NAME_SIZE];
  const int32_t status = pfa_get_base_name(h, text);
  return status != PFA_E_NO_ERROR ? status : pfa_widen_name(text, buf);
}

extern "C" int32_t pfa_get_wextension(const pfa* h, char16_t* buf) {
  if (buf == nullptr) return PFA_E_INVALID_INPUT;
  buf[0] = 0;
  char text[PFA_NAME_SIZE];
  const int32_t status = pfa_get_extension(h, text);
  return status != PFA_E_NO_ERROR ? status : pfa_widen_name(text, buf);
}

extern "C" int32_t pfa_get_wlocation_string(const pfa* h, char16_t* buf, int32_t* type) {
  if (buf == nullptr) return PFA_E_INVALID_INPUT;
  buf[0] = 0;
  char text[PFA_NAME_SIZE];
  // The type goes straight to the narrow getter and is not reset here if the widening afterwards
  // fails.
  const int32_t status = pfa_get_location_string(h, text, type);
  return status != PFA_E_NO_ERROR ? status : pfa_widen_name(text, buf);
}

extern "C" int32_t pfa_set_wextension(pfa* h, const char16_t* text) {
  // Tested ahead of the conversion, so a bad handle answers PFA_E_NOT_VALID even when the text
  // could not be converted either.
  if (!pfa_is_valid(h)) return PFA_E_NOT_VALID;
  return with_narrow(text, [h](const char* narrow) { return pfa_set_extension(h, narrow); });
}

extern "C" int32_t pfa_set_wbase_name(pfa* h, const char16_t* text) {
  if (!pfa_is_valid(h)) return PFA_E_NOT_VALID;
  return with_narrow(text, [h](const char* narrow) { return pfa_set_base_name(h, narrow); });
}

extern "C" int32_t pfa_set_wlocation(pfa* h, const char16_t* text, int32_t type) {
  if (!pfa_is_valid(h)) return PFA_E_NOT_VALID;
  return with_narrow(text, [h, type](const char* narrow) { return pfa_set_location(h, narrow, type); });
}

// Room for PFA_NAME_SIZE units, not bytes, is needed in buf; on failure it holds an empty text,
// never a cut one.
int32_t pfa_widen_name(const char* text, char16_t* buf) {
  buf[0] = 0;
  char16_t* wide = pro_mbs_to_new_wcs(text);
  if (wide == nullptr) return PFA_E_ERROR;
  size_t n = 0;
  while (wide[n] != 0) ++n;
  // The strict comparison keeps a unit for the terminator: PFA_NAME_SIZE - 1 units fit,
  // PFA_NAME_SIZE do not.
  const bool fits = n < PFA_NAME_SIZE;
  if (fits) memcpy(buf, wide, (n + 1) * sizeof(char16_t));
  // Reached whether or not the text fits, so the converted block is released on both outcomes.
  memmgr_freemem(wide);
  return fits ? PFA_E_NO_ERROR : PFA_E_ERROR;
}
