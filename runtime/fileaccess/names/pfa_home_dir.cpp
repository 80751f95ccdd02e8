// The home directory handle, made at the first request from the
// environment and kept for the whole process.
#include "runtime/fileaccess/names/pfa_home_text.h"

#include <string.h>

#include <string>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/names/pfa_cur_dir.h"
#include "runtime/fileaccess/names/pfa_process_handles.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"

// "HOME" as it is; else "HOMESHARE" (or "HOMEDRIVE") followed by
// "HOMEPATH", each part and the whole below 260 bytes.
bool pfa_home_text(const char* home, const char* share, const char* drive, const char* path, std::string* text) {
  if (home != nullptr) {
    *text = home;
    return true;
  }
  const char* base = share != nullptr ? share : drive;
  if (base == nullptr || strlen(base) >= PFA_NAME_SIZE || path == nullptr) return false;
  *text = std::string(base) + path;
  return text->size() < PFA_NAME_SIZE;
}

// The home handle counts as made only once its text has parsed: a text that
// does not parse gives 1 now and is tried again at the next request, so it
// never leaves an empty home directory behind.
namespace {

pfa* home = nullptr;

}  // namespace

void pfa_home_dir_release() {
  if (home != nullptr) pfa_free_pro_file(&home);
}

extern "C" int32_t pfa_get_home_dir(pfa* target) {
  if (home == nullptr) {
    std::string text;
    if (!pfa_home_text(btk_getenv("HOME"), btk_getenv("HOMESHARE"), btk_getenv("HOMEDRIVE"), btk_getenv("HOMEPATH"),
                       &text))
      return 1;
    pfa* made = nullptr;
    if (text.empty() || pfa_alloc_pro_file(&made) != PFA_E_NO_ERROR) return 1;
    if (pfa_parse_to_pro_file(made, text.c_str()) != PFA_E_NO_ERROR) {
      pfa_free_pro_file(&made);
      return 1;
    }
    pfa_put_obj_type(made, PFA_OBJ_DIR);
    home = made;
  }
  return pfa_copy_pro_file(home, target);
}
