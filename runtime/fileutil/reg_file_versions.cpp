// Registers the version extensions of model files (".1" to ".999") with
// file classes "zediFile<k>" whose Open command is the "zedimsg" text, 30
// versions to a class, and keeps the highest one registered in
// "zediFileVers".
#include <stdio.h>
#include <string.h>

#include "runtime/encoding/os/os_wrappers.h"
#include "runtime/fileutil/reg_internal.h"
#include "runtime/fileutil/reg_values.h"

namespace {

const char kZivKey[] = "Software\\ZIV";
const char kDescription[] = "Zoz/AZADIVAD Versioned File";
const char kOpenWith[] = "Open with Zoz/AZADIVAD";
const int32_t kVersionsPerClass = 30;
const int32_t kVersionLimit = 1000;
const int32_t kTextSize = 260;

// The highest version registered as far as this process knows; -1 until
// read from the registry.
int32_t g_registered_max = -1;

// Versions passed over without a key, though the mark still counts them as handled. None of them
// leaves remainder 1 when divided by 30 (123 leaves 3, 323 leaves 23, 386 leaves 26), so passing
// over them does not skip the start of a new class.
bool never_registered(int32_t v) { return v == 123 || v == 323 || v == 386; }

int32_t set_default(const char* key, int32_t length, const char* text) {
  return reg_set_string(HKEY_CLASSES_ROOT, key, "", length, text);
}

}  // namespace

// Set to -1 and not 0, because 0 is a mark already read and the registry would not be asked again.
extern "C" void reg_forget_registered_max(void) { g_registered_max = -1; }

extern "C" int32_t reg_get_class_texts(char* command, char* icon) {
  if (!reg_get_string(HKEY_CURRENT_USER, kZivKey, "zedimsg", kTextSize, command)) return 0;
  return reg_get_string(HKEY_CURRENT_USER, kZivKey, "zivicon", kTextSize, icon);
}

extern "C" int32_t reg_get_file_vers(void) {
  uint32_t value = 0;
  // A stored value above INT32_MAX comes back negative: 0xFFFFFFFF gives -1, which
  // reg_register_file_versions turns into 0.
  return reg_get_dword(HKEY_CURRENT_USER, kZivKey, "zediFileVers", &value) ? static_cast<int32_t>(value) : 0;
}

extern "C" int32_t reg_set_file_vers(int32_t version) {
  return reg_set_dword(HKEY_CURRENT_USER, kZivKey, "zediFileVers", static_cast<uint32_t>(version));
}

extern "C" int32_t reg_make_file_class(int32_t k, const char* command, const char* icon, char* class_name,
                                       int32_t* class_name_length) {
  char key[64];
  const int32_t name_length = snprintf(key, sizeof key, "zediFile%d", k);
  // The outs are filled before the arguments are checked, so they hold the name even when the
  // result is 0.
  if (class_name != nullptr) memcpy(class_name, key, static_cast<size_t>(name_length) + 1);
  if (class_name_length != nullptr) *class_name_length = name_length;
  if (k < 1 || command == nullptr || icon == nullptr) return 0;
  // k - 1 blanks make every class's description different; its length
  // counts the terminator.
  char description[sizeof kDescription + kVersionLimit / kVersionsPerClass + 2];
  // Version 999 belongs to class 34, which takes 33 blanks, and the buffer has room for 35. The
  // limit holds back a larger k passed in directly. For k of 3 there are 2 blanks, and the length
  // is 28 + 2 = 30 bytes.
  const int32_t blanks = k - 1 < static_cast<int32_t>(sizeof description - sizeof kDescription)
                             ? k - 1
                             : static_cast<int32_t>(sizeof description - sizeof kDescription);
  memcpy(description, kDescription, sizeof kDescription - 1);
  memset(description + sizeof kDescription - 1, ' ', static_cast<size_t>(blanks));
  description[sizeof kDescription - 1 + blanks] = '\0';
  const int32_t description_length = static_cast<int32_t>(sizeof kDescription) + blanks;

  char sub_key[96];
  if (!set_default(key, description_length, description)) return 0;
  snprintf(sub_key, sizeof sub_key, "%s\\DefaultIcon", key);
  if (!set_default(sub_key, static_cast<int32_t>(strlen(icon)), icon)) return 0;
  snprintf(sub_key, sizeof sub_key, "%s\\shell", key);
  if (!set_default(sub_key, 5, "Open")) return 0;
  snprintf(sub_key, sizeof sub_key, "%s\\shell\\Open", key);
  if (!set_default(sub_key, static_cast<int32_t>(sizeof kOpenWith - 1), kOpenWith)) return 0;
  snprintf(sub_key, sizeof sub_key, "%s\\shell\\Open\\command", key);
  return set_default(sub_key, static_cast<int32_t>(strlen(command)), command);
}

extern "C" int32_t reg_map_version_ext(int32_t v, const char* class_name, int32_t class_name_length) {
  if (v >= kVersionLimit) return 0;
  char key[16];
  snprintf(key, sizeof key, ".%d", v);
  HKEY existing = nullptr;
  // Another program's association is left alone.
  if (btk_RegOpenKeyEx(HKEY_CLASSES_ROOT, key, 0, KEY_QUERY_VALUE, &existing) == ERROR_SUCCESS) {
    RegCloseKey(existing);
    // Counts as success, so that the loop in reg_register_file_versions goes on to the next
    // version.
    return 1;
  }
  return set_default(key, class_name_length, class_name);
}

extern "C" int32_t reg_register_file_versions(int32_t highest) {
  // A stored mark below 0 (another program's) counts as none.
  if (g_registered_max < 0) {
    const int32_t stored = reg_get_file_vers();
    g_registered_max = stored > 0 ? stored : 0;
  }
  if (highest <= g_registered_max) return 0;
  char command[kTextSize];
  char icon[kTextSize];
  if (!reg_get_class_texts(command, icon)) return 0;

  char class_name[64] = "";
  int32_t class_name_length = 0;
  int32_t v = g_registered_max + 1;
  for (; v <= highest; v++) {
    if (never_registered(v)) continue;
    // An empty name means that this run has made no class yet, so a run resuming at version 46
    // first writes class 46 / 30 + 1 = 2 again. After that a class starts at remainder 1: version
    // 31 gives 31 / 30 + 1 = 2.
    if (class_name[0] == '\0' || v % kVersionsPerClass == 1) {
      if (!reg_make_file_class(v / kVersionsPerClass + 1, command, icon, class_name, &class_name_length)) break;
    }
    if (!reg_map_version_ext(v, class_name, class_name_length)) break;
  }
  // Here v is one past the last version dealt with, whether the loop ran out or broke off. With
  // highest at 1200, version 1000 is refused and handled becomes 999.
  const int32_t handled = v - 1;
  // A failure at the very first version leaves handled equal to the mark, so nothing is stored and
  // the old mark is returned.
  if (handled > g_registered_max) {
    reg_set_file_vers(handled);
    g_registered_max = handled;
  }
  return handled;
}
