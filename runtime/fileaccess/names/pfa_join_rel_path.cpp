// Joining a relative path text to a directory: the target gets the
// directory's location with the text after it, leading ".." folded away
// with the path elements they climb out of.
#include <string.h>

#include <string>

#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/winfs/pfafs.h"
#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/handle/pfa_handle.h"

namespace {

// Folds every "/.." that ends the text or precedes a '/' together with the
// element before it: 0, or 14 when there is no element left to climb out
// of (the text's start, or a host or device word after a run of slashes).
int32_t fold_parents(std::string& text) {
  for (size_t p = text.find("/.."); p != std::string::npos; p = text.find("/..", p)) {
    const size_t after = p + 3;
    if (after < text.size() && text[after] != '/') {
      p = after;
      continue;
    }
    const size_t slash = p == 0 ? std::string::npos : text.rfind('/', p - 1);
    if (slash == std::string::npos || slash + 1 == p || (slash > 0 && text[slash - 1] == '/')) return PFA_E_ROOT_DIR;
    text.erase(slash, after - slash);
    p = slash;
  }
  return PFA_E_NO_ERROR;
}

}  // namespace

extern "C" int32_t pfa_join_rel_path(pfa* base, pfa* target, const char* relative) {
  if (!pfa_is_valid(base) || !pfa_is_valid(target) || !pfa_is_dir(base)) return PFA_E_INVALID_INPUT;
  if (relative == nullptr || relative[0] == '\0') return base == target ? 0 : pfa_copy_location(base, target);
  int32_t host = -1, device = -1, path = -1;
  pfa_location_indexes(base, &host, &device, &path);
  if (base->loc_type != PfaStdFilesystem || (path >= 0 && pfa_has_component(base, path))) {
    char neutral[PFA_NAME_SIZE] = "";
    int16_t at = 0;
    pfaloc_call_FPPS(base, PfaGetNeutralLocation, neutral, &at, PFA_NAME_SIZE);
    if (at < 0 || at >= PFA_NAME_SIZE) return PFA_E_INVALID_NAME;
    neutral[at] = '\0';
    std::string text = neutral;
    if (!text.empty() && text.back() == '|') text.pop_back();
    if (!text.empty() && text.back() != '/') text += '/';
    text += relative;
    if (strncmp(relative, "../", 3) == 0) {
      int32_t status = fold_parents(text);
      if (status != PFA_E_NO_ERROR) return status;
    }
    // The whole text is a location: a closing '/' keeps a claim that splits
    // off a file part from taking the last element.
    if (text.back() != '/' && text.back() != '\\') text += '/';
    if (text.size() >= PFA_NAME_SIZE) return PFA_E_INVALID_NAME;
    return pfa_set_location(target, text.c_str(), base->loc_type);
  }
  char text[PFA_NAME_SIZE];
  int32_t status = PFA_E_NO_ERROR;
  if (base != target) {
    for (int32_t index : {host, device}) {
      if (index < 0 || status != PFA_E_NO_ERROR) continue;
      pfa_get_component(base, index, text, PFA_NAME_SIZE);
      status = pfa_put_component(target, index, text);
    }
    target->loc_type = base->loc_type;
  }
  return status != PFA_E_NO_ERROR ? status : pfa_set_path(target, relative);
}
