// Paths of one directory relative to another: the handle of a directory
// below another, and the relative path text from a directory to a handle.
#include <string.h>

#include <string>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "binding/startup/report/tk_dbg.h"
#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileaccess/names/pfa_cur_dir.h"
#include "runtime/fileaccess/handle/pfa_host_name.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"

namespace {

// Expresses one location in terms of another by comparing their components as text. Both entry
// points first settle that the two agree in location type, host and drive, and only then compare
// paths. One accepts a target strictly by prefix and yields a handle; the other climbs with "../"
// to the deepest shared directory and yields text. The text helper turns an absent component into
// an empty string, so that it can be compared like the others.
std::string component(const pfa* h, int32_t index) {
  char text[PFA_NAME_SIZE];
  if (index < 0 || pfa_get_component(h, index, text, sizeof text) != PFA_E_NO_ERROR) return std::string();
  return text;
}

bool same_icase(const std::string& a, const std::string& b) { return btk_stricmp(a.c_str(), b.c_str()) == 0; }

// Two location parts that differ still match when only one is given and it
// equals the local one (this machine's name, the current drive).
bool location_part_matches(const std::string& a, const std::string& b, const std::string& local) {
  if (same_icase(a, b)) return true;
  // Two given but different parts do not match; the local name only fills in for a missing one.
  // With a empty, b "srv1" and local "SRV1", the last line compares "srv1" with "SRV1" and
  // matches.
  if (!a.empty() && !b.empty()) return false;
  return same_icase(a.empty() ? b : a, local);
}

}  // namespace

extern "C" int32_t pfa_dir_relative_to(pfa* a, pfa* b, pfa* out) {
  if (!pfa_is_dir(a) || !pfa_is_dir(b) || a->loc_type != b->loc_type || !pfa_is_valid(out)) return PFA_E_NOT_VALID;
  // Emptied before the comparison, so out must not be a or b, and a failure below leaves it an
  // untyped handle with no name.
  out->name[0] = '\0';
  out->obj_type = PFA_OBJ_UNKNOWN;
  out->version = 0;
  memset(out->ranges, 0, sizeof out->ranges);
  int32_t host = -1, device = -1, path = -1;
  pfa_location_indexes(a, &host, &device, &path);
  if (path < 0) return PFA_E_ERROR;
  char machine[32] = "";
  if (!same_icase(component(a, host), component(b, host))) {
    pfa_local_host_name(machine, sizeof machine);
    if (!location_part_matches(component(a, host), component(b, host), machine)) return PFA_E_ERROR;
  }
  if (!same_icase(component(a, device), component(b, device))) {
    pfa* current = pfa_get_cur_dir();
    std::string drive = pfa_is_valid(current) ? component(current, device) : std::string();
    if (drive.empty() || !location_part_matches(component(a, device), component(b, device), drive)) return PFA_E_ERROR;
  }
  std::string above = component(a, path), below = component(b, path);
  // The closing '/' makes the prefix end at a whole element: "/a/b/" does not match "/a/bc/". For
  // "/a/" and "/a/b/" the rest is "b/".
  if (above.empty() || above.back() != '/') above += '/';
  if (below.compare(0, above.size(), above) != 0) return PFA_E_ERROR;
  std::string rest = below.substr(above.size());
  int32_t status = pfa_put_component_len(out, path, rest.c_str(), static_cast<int32_t>(rest.size()), 1);
  if (status == PFA_E_NO_ERROR) out->obj_type = PFA_OBJ_DIR;
  return status;
}

extern "C" int32_t pfa_generate_relative_path(pfa* d, pfa* t, char* out) {
  if (out == nullptr) return PFA_E_INVALID_INPUT;
  out[0] = '\0';
  if (!pfa_is_dir(d) || !pfa_is_valid(t) || !pfa_is_absolute(d) || !pfa_is_absolute(t)) return PFA_E_INVALID_INPUT;
  bool case_sensitive = pfa_loc_is_case_sensitive(d) != 0;
  int32_t path = -1;
  pfa_location_indexes(d, nullptr, nullptr, &path);
  auto differ = [&](int32_t index) {
    return case_sensitive ? pfa_component_cmp_pfa(d, t, index) != 0 : pfa_component_icmp_pfa(d, t, index) != 0;
  };
  bool unrelated = d->loc_type != t->loc_type || differ(PFA_COMP_LOC1) || differ(PFA_COMP_LOC2) ||
                   ((path < 0 || !pfa_has_component(d, path)) && pfa_can_be_cur_dir(d));
  if (path < 0 || unrelated) {
    // The full name goes out together with an error status, so the caller still has a name where
    // no relative one exists.
    if (pfa_get_full_name(t, out) != PFA_E_NO_ERROR) out[0] = '\0';
    return PFA_E_INVALID_NAME;
  }
  std::string from = component(d, path), to = component(t, path);
  std::string from_cmp = from, to_cmp = to;
  if (!case_sensitive) {
    // Only the copies used for comparing are lowered; the text written out is cut from the
    // untouched originals at the same indexes.
    btk_strlwr(from_cmp.data());
    btk_strlwr(to_cmp.data());
  }
  size_t common = 0;
  while (common < from_cmp.size() && common < to_cmp.size() && from_cmp[common] == to_cmp[common]) ++common;
  // The last '/' inside the common prefix: the deepest directory both share.
  size_t shared = common == 0 ? std::string::npos : from_cmp.rfind('/', common - 1);
  std::string text;
  if (common == from.size()) {
    text = "./";
  } else {
    // Adds one "../" for each element of from below the shared directory. From "/a/b/c/" to
    // "/a/d/", common is 3 and shared 2, so "b/c/" gives "../../" and the tail "d/" makes
    // "../../d/". A run of slashes counts once.
    for (size_t i = shared == std::string::npos ? 0 : shared + 1; i < from.size(); ++i)
      if (from[i] == '/' && (i + 1 >= from.size() || from[i + 1] != '/')) text += "../";
    if (text.size() > PFA_NAME_SIZE - 1) return PFA_E_NO_SPACE;
  }
  text += to.substr(shared == std::string::npos ? 0 : shared + 1);
  if (text.size() >= PFA_NAME_SIZE) return PFA_E_NO_SPACE;
  if (text.empty() || text.back() != '/') {
    dbg_info_msg("pfa_generate_relative_path", "no trailing slash");
    text += '/';
  }
  if (!pfa_is_dir(t)) {
    char file[PFA_NAME_SIZE];
    int32_t status = pfa_get_file_name(t, PFA_NAME_BASE | PFA_NAME_EXT | PFA_NAME_VERSION | PFA_NAME_PRIVATE, file);
    if (status == PFA_E_NO_SPACE) return PFA_E_NO_SPACE;
    if (status != PFA_E_NO_ERROR) return PFA_E_INVALID_NAME;
    text += file;
  }
  // Checked again because the file name may have pushed the text past the buffer; out is still
  // empty at this point.
  if (text.size() >= PFA_NAME_SIZE) return PFA_E_NO_SPACE;
  memcpy(out, text.c_str(), text.size() + 1);
  return PFA_E_NO_ERROR;
}
