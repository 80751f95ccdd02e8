// Least stand-ins for the handle setters and accessors and the Windows
// location, whose owners land beside this code.
#include "runtime/fileaccess/pending_p29_parse.h"

#include <string.h>

#include <string>
#include <vector>

#include "runtime/fileaccess/pfa_components.h"
#include "runtime/fileaccess/pfa_cur_dir.h"
#include "runtime/fileaccess/pfa_parse.h"
#include "runtime/fileutil/is_directory.h"

namespace {

std::string component(pfa* h, int32_t which) {
  int32_t index[3] = {-1, -1, -1};
  pfa_location_indexes(h, &index[0], &index[1], &index[2]);
  char text[PFA_NAME_SIZE];
  if (index[which] < 0 || pfa_get_component(h, index[which], text, PFA_NAME_SIZE) != 0) return "";
  return text;
}

}  // namespace

// least stand-in until its owner lands
extern "C" int32_t pfa_get_ignore_private_part(void) { return 0; }

// least stand-in until its owner lands
extern "C" int32_t pfa_is_on_local_host(const pfa* h) {
  if (!pfa_is_valid(h)) return 0;
  if (h->loc_type != 0 && h->loc_type != PfaStdFilesystem) return 1;
  return component(const_cast<pfa*>(h), 0).size() <= 1 ? 1 : 0;
}

// least stand-in until its owner lands
extern "C" int32_t pfa_set_location(pfa* h, const char* text, int32_t type) {
  if (!pfa_is_valid(h) || text == nullptr) return PFA_E_INVALID_INPUT;
  for (int32_t i = PFA_COMP_LOC1; i <= PFA_COMP_LOC3; ++i) pfa_put_component(h, i, "");
  return pfa_claim_location(h, text, nullptr, type);
}

// least stand-in until its owner lands: the path's directory part with
// runs of '/' written as one '\\'; ".." is not folded.
extern "C" int32_t pfa_get_dos_path(const pfa* h, char* buf) {
  if (!pfa_is_valid(h) || buf == nullptr) return PFA_E_NOT_VALID;
  std::string path = component(const_cast<pfa*>(h), 2), out;
  path = path.substr(0, path.rfind('/') + 1);
  for (char c : path)
    if (c != '/' || out.empty() || out.back() != '\\') out += c == '/' ? '\\' : c;
  memcpy(buf, out.c_str(), out.size() + 1);
  return PFA_E_NO_ERROR;
}
