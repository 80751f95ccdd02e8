// The user's name: the system's login name, the environment's, or
// "nobody"; cached wide, with an upper-case copy.
#include <string.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "runtime/encoding/language/unicode_state.h"
#include "runtime/encoding/language/lang_session.h"
#include "runtime/encoding/os/os_wrappers.h"
#include "runtime/encoding/strings/btk_conv.h"
#include "runtime/platform/hostinfo/pro_host_info.h"

namespace {

// Resolves one process-wide user name on demand: while g_user is empty, pro_user_name_w looks it
// up and stores it, and while it holds text no lookup runs. A name set first through
// pro_set_user_name_w therefore wins over system and environment. The wide functions return
// pointers into these static buffers, so a later call can change text a caller still holds.
char16_t g_user[PRO_USER_NAME_SIZE];
char16_t g_upper[PRO_USER_NAME_SIZE];
char16_t g_previous[PRO_USER_NAME_SIZE];

// Copies at most PRO_USER_NAME_SIZE - 1 units and a terminator.
void copy_wide(char16_t* target, const char16_t* source) {
  int32_t n = 0;
  while (n < PRO_USER_NAME_SIZE - 1 && source[n] != u'\0') {
    target[n] = source[n];
    ++n;
  }
  target[n] = u'\0';
}

}  // namespace

extern "C" char* pro_get_login_name(char* buffer, int32_t size) {
  if (buffer == nullptr || size <= 0) return nullptr;
  DWORD n = static_cast<DWORD>(size);
  // A failed lookup becomes an empty string, which pro_user_name_w takes as the cue to try the
  // environment.
  if (!btk_GetUserName(buffer, &n)) buffer[0] = '\0';
  buffer[size - 1] = '\0';
  return buffer;
}

extern "C" const char16_t* pro_user_name_w(void) {
  if (g_user[0] != u'\0') return g_user;
  char name[PRO_USER_NAME_SIZE] = "";
  pro_get_login_name(name, sizeof name);
  const char* chosen = name;
  if (name[0] == '\0') {
    chosen = "nobody";
    static const char* const kVariables[] = {"USER", "user", "USERNAME"};
    for (const char* variable : kVariables) {
      const char* value = btk_getenv(variable);
      if (value != nullptr && value[0] != '\0') {
        chosen = value;
        break;
      }
    }
  }
  // Cut at the last whole character that fits the 32-unit buffer.
  if (btk_str_to_wstr_sized(g_user, PRO_USER_NAME_SIZE, chosen) == nullptr && g_user[0] == u'\0')
    btk_str_to_wstr_sized(g_user, PRO_USER_NAME_SIZE, "nobody");
  return g_user;
}

extern "C" const char16_t* pro_user_name_upper_w(void) {
  // Converted anew on each call, so the copy follows a name changed by pro_set_user_name_w.
  btk_lang_wcs_toupper_n(pro_user_name_w(), g_upper, PRO_USER_NAME_SIZE);
  return g_upper;
}

extern "C" const char16_t* pro_set_user_name_w(const char16_t* name) {
  copy_wide(g_previous, g_user);
  // Null leaves the name as it is; an empty name empties g_user, so the next pro_user_name_w looks
  // it up again.
  if (name != nullptr) copy_wide(g_user, name);
  return g_previous;
}
