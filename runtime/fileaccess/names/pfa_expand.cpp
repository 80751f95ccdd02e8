// Expansion of a name before parsing: environment variables ($NAME) and
// the home directory ('~').
#include <string.h>

#include <string>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "runtime/fileaccess/names/pfa_cur_dir.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"

namespace {

// Expands variables and the home directory in a name. A variable's name runs up to a slash,
// backslash, dot, ']' or the end of the text. pfa_expand_wname runs the variable step before the
// home step, so a '~' brought in by a variable is expanded too. Both steps answer 1 on success and
// 0 on failure.
bool ends_variable(char c) { return c == '/' || c == '\\' || c == '.' || c == ']' || c == '\0'; }

}  // namespace

extern "C" int32_t pfa_expand_env_vars(const char* name, char* out, int32_t capacity) {
  if (out == nullptr || capacity <= 0) return 0;
  out[0] = '\0';
  if (name == nullptr) return 0;
  std::string text = name;
  // The count is the name as given plus each value's growth over its
  // variable name; the '$' it replaces stays counted.
  size_t count = text.size();
  if (count >= static_cast<size_t>(capacity)) {
    memcpy(out, name, static_cast<size_t>(capacity - 1));
    out[capacity - 1] = '\0';
    return 0;
  }
  size_t pos = 0;
  for (;;) {
    size_t dollar = text.find('$', pos);
    if (dollar == std::string::npos) break;
    // The scan stops at the terminator at the latest; '$' does not end a name, so "$A$B" asks for
    // one variable called "A$B".
    size_t end = dollar + 1;
    while (!ends_variable(text[end])) ++end;
    std::string variable = text.substr(dollar + 1, end - dollar - 1);
    const char* value = variable.empty() ? nullptr : btk_getenv(variable.c_str());
    if (value == nullptr) {
      if (end >= text.size()) break;
      // An unset variable stays in the text as written.
      pos = end;
      continue;
    }
    size_t length = strlen(value);
    count += length;
    // With AB set to "/usr", "$AB/x" counts 5 + 4 - 2 = 7, though "/usr/x" has 6 characters.
    count -= variable.size();
    if (count >= static_cast<size_t>(capacity)) {
      // Keeps what precedes the '$' that did not fit; the last check passed already covers that
      // length.
      text.resize(dollar);
      memcpy(out, text.c_str(), text.size() + 1);
      return 0;
    }
    text.replace(dollar, end - dollar, value);
    // Resuming behind the value keeps a '$' inside it from being expanded, so the loop ends.
    pos = dollar + length;
  }
  memcpy(out, text.c_str(), text.size() + 1);
  return 1;
}

extern "C" int32_t pfa_expand_home(const char* name, char* out, int32_t capacity) {
  if (name == nullptr || out == nullptr || capacity <= 0) return 0;
  if (name[0] != '~') {
    size_t n = strlen(name);
    if (n >= static_cast<size_t>(capacity)) return 0;
    // memmove allows name and out to overlap.
    memmove(out, name, n + 1);
    return 1;
  }
  // "~user" names another user's home, which is not looked up.
  if (name[1] != '/' && name[1] != '\\' && name[1] != '\0') return 0;
  // The separator after '~' is dropped: "~/a" becomes the home name followed directly by "a".
  const char* rest = name[1] == '\0' ? name + 1 : name + 2;
  pfa* home = nullptr;
  if (pfa_alloc_pro_file(&home) != PFA_E_NO_ERROR) return 0;
  char full[PFA_NAME_SIZE];
  bool ok = pfa_get_home_dir(home) == PFA_E_NO_ERROR && pfa_get_full_name(home, full) == PFA_E_NO_ERROR;
  // Freed before the result is tested, so the failure path does not leak it.
  pfa_free_pro_file(&home);
  if (!ok) return 0;
  std::string text = std::string(full) + rest;
  if (text.size() >= static_cast<size_t>(capacity)) return 0;
  memcpy(out, text.c_str(), text.size() + 1);
  return 1;
}
