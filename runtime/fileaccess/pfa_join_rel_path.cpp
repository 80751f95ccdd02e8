// Joining a relative path text to a directory: the target gets the
// directory's location with the text after its path. For now the text is
// appended as it stands; ".." is left in place.
#include <string>

#include "runtime/fileaccess/pfa_components.h"
#include "runtime/fileaccess/pfa_accessors.h"
#include "runtime/fileaccess/pfa_parse.h"

extern "C" int32_t pfa_join_rel_path(pfa* base, pfa* target, const char* relative) {
  if (!pfa_is_valid(base) || !pfa_is_valid(target) || !pfa_is_dir(base)) return PFA_E_INVALID_INPUT;
  int32_t status = base == target ? PFA_E_NO_ERROR : pfa_copy_location(base, target);
  if (status != PFA_E_NO_ERROR || relative == nullptr || relative[0] == '\0') return status;
  int32_t path = -1;
  pfa_location_indexes(base, nullptr, nullptr, &path);
  if (path < 0) return PFA_E_INVALID_NAME;
  char text[PFA_NAME_SIZE];
  pfa_get_component(base, path, text, sizeof text);
  std::string joined = text;
  if (!joined.empty() && joined.back() != '/') joined += '/';
  joined += relative;
  if (joined.size() >= PFA_NAME_SIZE) return PFA_E_INVALID_NAME;
  return pfa_set_path(target, joined.c_str());
}
