// The home directory handle, made at the first request from the
// environment and kept for the whole process.
#include <string.h>

#include <string>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "runtime/fileaccess/pfa_cur_dir.h"
#include "runtime/fileaccess/pfa_accessors.h"

namespace {

// The home directory's text, or "" when the environment names none.
std::string home_text() {
  const char* home = btk_getenv("HOME");
  if (home != nullptr) return home;
  const char* base = btk_getenv("HOMESHARE");
  if (base == nullptr) base = btk_getenv("HOMEDRIVE");
  if (base == nullptr || strlen(base) >= PFA_NAME_SIZE) return "";
  const char* path = btk_getenv("HOMEPATH");
  if (path == nullptr) return "";
  std::string text = std::string(base) + path;
  return text.size() >= PFA_NAME_SIZE ? "" : text;
}

}  // namespace

// The home handle counts as made only once its text has parsed: a text that
// does not parse gives 1 now and is tried again at the next request, so it
// never leaves an empty home directory behind.
extern "C" int32_t pfa_get_home_dir(pfa* target) {
  static pfa* home = nullptr;
  if (home == nullptr) {
    std::string text = home_text();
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
