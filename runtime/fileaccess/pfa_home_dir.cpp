// The home directory handle, made at the first request from the
// environment and kept for the whole process.
#include <string.h>

#include <string>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "runtime/fileaccess/pfa_cur_dir.h"
#include "runtime/fileaccess/pfa_obj_type.h"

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

extern "C" int32_t pfa_get_home_dir(pfa* target) {
  static pfa* home = nullptr;
  if (home == nullptr) {
    std::string text = home_text();
    if (text.empty() || pfa_alloc_pro_file(&home) != PFA_E_NO_ERROR) return 1;
    pfa_parse_to_pro_file(home, text.c_str());
    pfa_put_obj_type(home, PFA_OBJ_DIR);
  }
  return pfa_copy_pro_file(home, target);
}
