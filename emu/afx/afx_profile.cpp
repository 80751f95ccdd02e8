// The application profile's binary entries on the registry store:
// HKEY_CURRENT_USER\Software\<application>\<section>, value <entry>.
#include <string>

#include "emu/afx/afx_file.h"
#include "emu/win32/registry/registry.h"

namespace {

// Reads and writes binary registry values named by application, section and entry. Both public
// functions check the names, build the key path here, open or create the key and close it again
// before returning. After a successful read the caller owns the block and releases it with
// delete[].
std::string section_key(const char* application, const char* section) {
  std::string key = "Software\\";
  key += application;
  key += '\\';
  key += section;
  return key;
}

// Application and section form the key path and must not be empty. An empty entry is let through:
// in the registry it names the key's default value.
bool names_given(const char* application, const char* section, const char* entry) {
  return application != nullptr && *application != '\0' && section != nullptr && *section != '\0' && entry != nullptr;
}

// The REG_BINARY value's bytes in a new[] block (at least one byte long).
BOOL read_binary(HKEY key, const char* entry, BYTE** data, UINT* bytes) {
  DWORD type = REG_NONE;
  DWORD size = 0;
  // With no data buffer this call only fetches the type and size.
  if (RegQueryValueExA(key, entry, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_BINARY) return FALSE;
  // The value may change between the two reads; a grown one is asked again.
  for (;;) {
    BYTE* copy = new BYTE[size > 0 ? size : 1];
    DWORD got = size;
    const LONG status = RegQueryValueExA(key, entry, nullptr, &type, copy, &got);
    if (status == ERROR_SUCCESS && type == REG_BINARY) {
      *data = copy;
      *bytes = got;
      return TRUE;
    }
    delete[] copy;
    // On ERROR_MORE_DATA got holds the size now needed: a value that grew from 4 to 10 bytes fails
    // once, then is read into a block of 10.
    if (status != ERROR_MORE_DATA) return FALSE;
    size = got;
  }
}

}  // namespace

BOOL emu_afx_profile_get_binary(const char* application, const char* section, const char* entry, BYTE** data,
                                UINT* bytes) {
  // The outputs are cleared before any other check, so each later failure leaves null and 0.
  if (data == nullptr || bytes == nullptr) return FALSE;
  *data = nullptr;
  *bytes = 0;
  if (!names_given(application, section, entry)) return FALSE;
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, section_key(application, section).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return FALSE;
  const BOOL ok = read_binary(key, entry, data, bytes);
  RegCloseKey(key);
  return ok;
}

BOOL emu_afx_profile_write_binary(const char* application, const char* section, const char* entry, const BYTE* data,
                                  UINT bytes) {
  // Null data is accepted with a count of 0, which stores an empty value.
  if (!names_given(application, section, entry) || (data == nullptr && bytes > 0)) return FALSE;
  HKEY key = nullptr;
  // Creates the section's key if it is missing, whereas the read fails without it.
  if (RegCreateKeyExA(HKEY_CURRENT_USER, section_key(application, section).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return FALSE;
  const LONG status = RegSetValueExA(key, entry, 0, REG_BINARY, data, bytes);
  RegCloseKey(key);
  return status == ERROR_SUCCESS ? TRUE : FALSE;
}
