// The filter a scan hands to the directory listing: entries by kind, by
// the wanted version and by the pattern set's name patterns.
#include <string.h>

#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/listing/pfa_scan.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/text/pro_match.h"
#include "runtime/fileutil/obj_type.h"

namespace {

constexpr int32_t kKeep = 0;
constexpr int32_t kSkip = 1;

// The handle a name is parsed into when the listing hands none, reused.
pfa* g_scratch = nullptr;

}  // namespace

extern "C" int32_t pfa_scandir_filter(pfa* /*dir*/, const char* name, int32_t is_dir, void* arg, int32_t) {
  const auto* scan = static_cast<const pfa_scan_state*>(arg);
  if (is_dir != 0) return (scan->flags & PFA_SCAN_DIRS) != 0 ? kKeep : kSkip;
  if ((scan->flags & PFA_SCAN_FILES) == 0) return kSkip;
  if (scan->patterns == nullptr) return kKeep;
  if (pfa_recycle_pro_file(&g_scratch) != PFA_E_NO_ERROR) return kSkip;
  const int32_t upper_check = (scan->flags & PFA_SCAN_NO_CASE) == 0 ? 1 : 0;
  // The entry name is a plain name: no location is claimed from it.
  if (pfa_parse_dir_entry_name(g_scratch, 0, name, is_dir, upper_check) != PFA_E_NO_ERROR) return kSkip;
  const pfa_pattern_set* set = scan->patterns;
  if (set->version_mode == 0 && g_scratch->version != set->version) return kSkip;
  if (set->count == 0) return kKeep;
  // The patterns see the name and extension, whatever version follows.
  char parsed[PFA_NAME_SIZE + 8];
  if (pfa_get_file_name(g_scratch, PFA_NAME_BASE | PFA_NAME_EXT, parsed) != PFA_E_NO_ERROR) return kSkip;
  name = parsed;
  char lower[PFA_NAME_SIZE + 8];
  const bool try_lower = (scan->flags & PFA_SCAN_NO_CASE) != 0 || obj_type_keeps_case(g_scratch->obj_type) != 0;
  if (try_lower) {
    size_t i = 0;
    for (; name[i] != '\0' && i + 1 < sizeof lower; i++)
      lower[i] = name[i] >= 'A' && name[i] <= 'Z' ? static_cast<char>(name[i] - 'A' + 'a') : name[i];
    lower[i] = '\0';
  }
  for (int32_t i = 0; i < set->count; i++) {
    if (set->typed[i] != 0 && g_scratch->obj_type == PFA_OBJ_OTHER) continue;
    if (pro_glob_match(set->patterns[i], name, 0) != 0) return kKeep;
    if (try_lower && pro_glob_match(set->patterns[i], lower, 0) != 0) return kKeep;
  }
  return kSkip;
}
