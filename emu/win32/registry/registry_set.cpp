// Storing registry values, in both character widths.
#include <new>

#include "emu/win32/registry/registry_internal.h"

namespace emu_reg {

// A value is stored by changing the hive's tree in memory and writing the file anew. The exported
// calls bring name and data to the store's form, then write_value opens the key in a write
// session, which keeps the hive locked from read to commit, and put_value replaces or adds the
// value. Names match without regard to case, so setting "path" over "Path" keeps the old spelling.
void put_value(Key* key, const std::string& name, DWORD type, std::vector<BYTE> data) {
  if (Value* value = find_value(*key, name)) {
    value->type = type;
    value->data = std::move(data);
  } else {
    key->values.push_back(Value{name, type, std::move(data)});
  }
}

DWORD write_value(HKEY key, const std::string& name, DWORD type, std::vector<BYTE> data) {
  Session session;
  Node node;
  const DWORD error = session.open(key, KEY_SET_VALUE, true, &node);
  if (error != ERROR_SUCCESS) return error;
  put_value(node.key(), name, type, std::move(data));
  // This marks the tree that holds the key as dirty. Without it commit would write nothing and
  // still report success.
  session.changed(node);
  return session.commit();
}

}  // namespace emu_reg

using namespace emu_reg;

extern "C" LONG RegSetValueExW(HKEY key, LPCWSTR value_name, DWORD reserved, DWORD type, const BYTE* data, DWORD size) {
  // Null data with size 0 is allowed and stores an empty value.
  if (data == nullptr && size != 0) return ERROR_NOACCESS;
  try {
    std::string name;
    const DWORD error = name_from_wide(value_name, ERROR_NO_UNICODE_TRANSLATION, &name);
    if (error != ERROR_SUCCESS) return static_cast<LONG>(error);
    return static_cast<LONG>(write_value(key, name, type, std::vector<BYTE>(data, data + size)));
  } catch (const std::bad_alloc&) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
}

extern "C" LONG RegSetValueExA(HKEY key, LPCSTR value_name, DWORD reserved, DWORD type, const BYTE* data, DWORD size) {
  if (data == nullptr && size != 0) return ERROR_NOACCESS;
  try {
    std::string name;
    std::vector<BYTE> bytes;
    DWORD error = name_from_acp(value_name, ERROR_NO_UNICODE_TRANSLATION, &name);
    if (error == ERROR_SUCCESS) {
      // Strings are kept as UTF-16LE whichever call stored them; other types go in byte for byte.
      if (is_string_type(type))
        error = data_from_acp(data, size, &bytes);
      else
        bytes.assign(data, data + size);
    }
    if (error != ERROR_SUCCESS) return static_cast<LONG>(error);
    return static_cast<LONG>(write_value(key, name, type, std::move(bytes)));
  } catch (const std::bad_alloc&) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
}
