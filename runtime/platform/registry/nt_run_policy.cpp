// The Explorer run policies of the current user: the texts of the
// DisallowRun and RestrictRun keys, and whether they let "cmd.exe" run.
#include <stdlib.h>
#include <string.h>

#include "runtime/encoding/os/os_wrappers.h"
#include "runtime/memory/xarray/xarray.h"
#include "runtime/platform/console/nt_printf.h"
#include "runtime/platform/registry/nt_registry.h"

namespace {

const char kPolicies[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer\\";

int32_t list_policy(const char* name, char*** list) {
  char key[sizeof kPolicies + 16];
  strcpy(key, kPolicies);
  strcat(key, name);
  return nt_reg_list_strings(key, list);
}

bool names_cmd(char** list, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    if (strcmp(list[i], "cmd.exe") == 0) return true;
  return false;
}

}  // namespace

extern "C" int32_t nt_reg_list_strings(const char* sub_key, char*** list) {
  *list = nullptr;
  HKEY key = nullptr;
  if (sub_key == nullptr || btk_RegOpenKey(HKEY_CURRENT_USER, sub_key, &key) != ERROR_SUCCESS) return 0;
  int32_t count = 0;
  for (DWORD index = 0;; ++index) {
    char name[NT_REG_LIST_ITEM_SIZE];
    // One byte past what the enumeration may fill, so the text is always
    // terminated even when its data came without a terminator.
    char data[NT_REG_LIST_ITEM_SIZE + 1];
    DWORD name_size = sizeof name;
    DWORD data_size = NT_REG_LIST_ITEM_SIZE;
    DWORD type = 0;
    // A name or data over 256 bytes ends the walk as any other error does.
    if (btk_RegEnumValue(key, index, name, &name_size, nullptr, &type, reinterpret_cast<BYTE*>(data), &data_size) !=
        ERROR_SUCCESS)
      break;
    if (type != REG_SZ) continue;
    data[data_size < NT_REG_LIST_ITEM_SIZE ? data_size : NT_REG_LIST_ITEM_SIZE] = '\0';
    if (*list == nullptr) *list = static_cast<char**>(xar_alloc_global(0, sizeof(char*), 20));
    char* copy = *list != nullptr ? strdup(data) : nullptr;
    if (copy == nullptr) break;
    if (xar_append(list, 1, &copy) == nullptr) {
      free(copy);
      break;
    }
    ++count;
  }
  RegCloseKey(key);
  if (count == 0 && *list != nullptr) {
    xar_free(list);
    *list = nullptr;
  }
  return count;
}

extern "C" int32_t nt_disallow_run_list(char*** list) { return list_policy("DisallowRun", list); }

extern "C" int32_t nt_restrict_run_list(char*** list) { return list_policy("RestrictRun", list); }

extern "C" void nt_free_string_list(char*** list) {
  if (list == nullptr || *list == nullptr) return;
  const int32_t count = xar_count(list);
  for (int32_t i = 0; i < count; ++i) {
    nt_printf("free (%s)\n", (*list)[i]);
    free((*list)[i]);
  }
  xar_free(list);
  *list = nullptr;
}

extern "C" int32_t nt_cmd_exe_allowed(void) {
  int32_t allowed = 1;
  char** restrict_list = nullptr;
  char** disallow_list = nullptr;
  const int32_t restricted = nt_restrict_run_list(&restrict_list);
  const int32_t disallowed = nt_disallow_run_list(&disallow_list);
  if (disallowed > 0) {
    if (names_cmd(disallow_list, disallowed)) allowed = 0;
    nt_free_string_list(&disallow_list);
  }
  // A restrict list decides alone: only what it names may run.
  if (restricted > 0) {
    allowed = names_cmd(restrict_list, restricted) ? 1 : 0;
    nt_free_string_list(&restrict_list);
  }
  return allowed;
}
