// Registering a file type under the classes root: its extensions, content
// type, open command and icon. Keys that exist already are never changed,
// so a type the user re-associated keeps the user's choice.
#include <string.h>

#include <string>

#include "runtime/encoding/os/os_wrappers.h"
#include "runtime/fileutil/reg_values.h"
#include "runtime/platform/registry/nt_registry.h"

namespace {

const int32_t kWriteFailed = 355;
const int32_t kBadCount = 100;

bool exists(const std::string& key) {
  HKEY opened = nullptr;
  if (btk_RegOpenKeyEx(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS) return false;
  RegCloseKey(opened);
  return true;
}

bool write(const std::string& key, const char* value_name, const std::string& text) {
  return reg_set_string(HKEY_CLASSES_ROOT, key.c_str(), value_name, static_cast<int32_t>(text.size() + 1),
                        text.c_str()) != 0;
}

// The extension of a slot with its point: at most three characters, as a
// slot filled to its last byte has no room for a terminator.
std::string extension(const nt_extension_slot& slot) { return "." + std::string(slot, strnlen(slot, 3)); }

}  // namespace

extern "C" int32_t nt_register_file_type(const char* content_type, const char* program, const char* description,
                                         const char* class_key, const char* icon, const nt_extension_slot* extensions,
                                         int32_t count) {
  if (count == 0) return 0;
  if (count < 0 || extensions == nullptr) return kBadCount;
  if (content_type == nullptr || program == nullptr || description == nullptr || class_key == nullptr)
    return kWriteFailed;
  for (int32_t i = count - 1; i >= 0; --i) {
    const std::string key = extension(extensions[i]);
    if (exists(key)) continue;
    if (!write(key, "", class_key) || !write(key, "Content Type", content_type)) return kWriteFailed;
  }
  const std::string mime = std::string("MIME\\Database\\Content Type\\") + content_type;
  if (!exists(mime) && !write(mime, "Extension", extension(extensions[0]))) return kWriteFailed;
  const std::string command = std::string(class_key) + "\\shell\\open\\command";
  if (!exists(command)) {
    if (!write(class_key, "", description)) return kWriteFailed;
    if (!write(command, "", "\"" + std::string(program) + "\" %1")) return kWriteFailed;
  }
  if (icon == nullptr) return 0;
  const std::string icon_key = std::string(class_key) + "\\DefaultIcon";
  if (!exists(icon_key) && !write(icon_key, "", icon)) return kWriteFailed;
  return 0;
}
