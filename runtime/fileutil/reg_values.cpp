// Single registry values read and written by key path: every key opened
// here is closed before the call returns.
#include <string.h>

#include "runtime/encoding/os/os_wrappers.h"
#include "runtime/fileutil/reg_values.h"

namespace {

// An opened key that closes itself.
class Key {
 public:
  // A key that was not opened has nothing to close. Use each Key for one open or create: a second
  // would overwrite the handle without closing the first, and a copy would close it twice.
  ~Key() {
    if (handle_ != nullptr) RegCloseKey(handle_);
  }
  bool open(HKEY root, const char* path) {
    return btk_RegOpenKeyEx(root, path, 0, KEY_QUERY_VALUE, &handle_) == ERROR_SUCCESS;
  }
  bool create(HKEY root, const char* path) {
    char no_class[] = "";
    return btk_RegCreateKeyEx(root, path, 0, no_class, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, &handle_,
                              nullptr) == ERROR_SUCCESS;
  }
  HKEY get() const { return handle_; }

 private:
  HKEY handle_ = nullptr;
};

}  // namespace

extern "C" int32_t reg_get_dword(HKEY root, const char* key, const char* value_name, uint32_t* out) {
  Key opened;
  if (!opened.open(root, key)) return 0;
  DWORD type = REG_NONE;
  DWORD value = 0;
  DWORD size = sizeof value;
  // The size goes in as the room available and comes back as the bytes found. Type and size must
  // both match, or *out keeps its old value.
  if (btk_RegQueryValueEx(opened.get(), value_name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
          ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof value)
    return 0;
  if (out != nullptr) *out = value;
  return 1;
}

extern "C" int32_t reg_set_dword(HKEY root, const char* key, const char* value_name, uint32_t value) {
  Key created;
  if (!created.create(root, key)) return 0;
  const DWORD data = value;
  return btk_RegSetValueEx(created.get(), value_name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data),
                           sizeof data) == ERROR_SUCCESS
             ? 1
             : 0;
}

extern "C" int32_t reg_get_string(HKEY root, const char* key, const char* value_name, int32_t size, char* out) {
  if (out == nullptr || size <= 0) return 0;
  out[0] = '\0';
  Key opened;
  if (!opened.open(root, key)) return 0;
  DWORD type = REG_NONE;
  DWORD got = static_cast<DWORD>(size);
  if (btk_RegQueryValueEx(opened.get(), value_name, nullptr, &type, reinterpret_cast<BYTE*>(out), &got) !=
          ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ) || got > static_cast<DWORD>(size)) {
    // The query may have put data of another type into out, so it is emptied again before the
    // failure is reported.
    out[0] = '\0';
    return 0;
  }
  // Data stored without its terminator needs room for one.
  if (got == 0 || out[got - 1] != '\0') {
    // With a size of 260, 259 bytes without a terminator get one at out[259], while 260 such bytes
    // leave no room and fail. Zero bytes give an empty string.
    if (got == static_cast<DWORD>(size)) {
      out[0] = '\0';
      return 0;
    }
    out[got] = '\0';
  }
  // An empty string gives the same 0 as a missing value, which lets reg_get_class_texts reject
  // both with one test.
  return out[0] != '\0' ? 1 : 0;
}

extern "C" int32_t reg_set_string(HKEY root, const char* key, const char* value_name, int32_t length,
                                  const char* text) {
  if (text == nullptr || length < 0) return 0;
  // Never past the text's terminator, whatever length is asked for.
  const size_t whole = strlen(text) + 1;
  // For "Open", whole is 5: a length of 100 writes 5 bytes, and a length of 4 writes the letters
  // without a terminator, which reg_get_string adds back on reading.
  const DWORD size = static_cast<size_t>(length) < whole ? static_cast<DWORD>(length) : static_cast<DWORD>(whole);
  Key created;
  if (!created.create(root, key)) return 0;
  return btk_RegSetValueEx(created.get(), value_name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), size) ==
                 ERROR_SUCCESS
             ? 1
             : 0;
}
