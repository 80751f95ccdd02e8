// Reading registry values, in both character widths.
#include <string.h>

#include <new>

#include "emu/win32/registry/registry_internal.h"

namespace emu_reg {

// A query copies the value out of the hive first and then works on the copy. Behind both exported
// calls, query_value converts the name, lets read_value fetch type and bytes, narrows string data
// for the ANSI form and leaves the size rules to give_data. Sizes are therefore those of the
// converted bytes, as the caller will receive them.
LONG give_data(const BYTE* bytes, DWORD n, LPBYTE data, LPDWORD size) {
  if (data == nullptr) {
    if (size != nullptr) *size = n;
    return ERROR_SUCCESS;
  }
  // Here size must not be null, which query_value checks beforehand. With 10 bytes to give and
  // room for 4, *size becomes 10 and nothing is copied.
  if (*size < n) {
    *size = n;
    return ERROR_MORE_DATA;
  }
  if (n > 0) memcpy(data, bytes, n);
  *size = n;
  return ERROR_SUCCESS;
}

// Type and data are copied out because find_value points into the session's tree, which is gone
// once this returns.
DWORD read_value(HKEY key, const std::string& name, DWORD* type, std::vector<BYTE>* data) {
  Session session;
  Node node;
  const DWORD error = session.open(key, 0, false, &node);
  if (error != ERROR_SUCCESS) return error;
  const Value* value = find_value(*node.key(), name);
  if (value == nullptr) return ERROR_FILE_NOT_FOUND;
  *type = value->type;
  *data = value->data;
  return ERROR_SUCCESS;
}

}  // namespace emu_reg

using namespace emu_reg;

namespace {

// Either width's query: the name converted with to_name (a name that does
// not convert names no value), string data turned to the ANSI code page
// for the narrow form.
template <typename Char>
LONG query_value(HKEY key, const Char* value_name, DWORD (*to_name)(const Char*, DWORD, std::string*), LPDWORD type,
                 LPBYTE data, LPDWORD size) {
  if (data != nullptr && size == nullptr) return ERROR_INVALID_PARAMETER;
  try {
    std::string name;
    DWORD t = REG_NONE;
    std::vector<BYTE> bytes;
    DWORD error = to_name(value_name, ERROR_FILE_NOT_FOUND, &name);
    if (error == ERROR_SUCCESS) error = read_value(key, name, &t, &bytes);
    if (error == ERROR_SUCCESS && sizeof(Char) == 1 && is_string_type(t)) {
      std::vector<BYTE> narrow;
      error = data_to_acp(bytes, &narrow);
      bytes.swap(narrow);
    }
    if (error != ERROR_SUCCESS) return static_cast<LONG>(error);
    // Set before the size is looked at, so a caller that only asks for the size, or whose buffer
    // is too small, learns the type as well.
    if (type != nullptr) *type = t;
    return give_data(bytes.data(), static_cast<DWORD>(bytes.size()), data, size);
  } catch (const std::bad_alloc&) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
}

}  // namespace

extern "C" LONG RegQueryValueExW(HKEY key, LPCWSTR value_name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                                 LPDWORD size) {
  return query_value(key, value_name, name_from_wide, type, data, size);
}

extern "C" LONG RegQueryValueExA(HKEY key, LPCSTR value_name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                                 LPDWORD size) {
  return query_value(key, value_name, name_from_acp, type, data, size);
}
