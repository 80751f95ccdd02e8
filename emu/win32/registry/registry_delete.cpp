// Removing registry values and keys, in both character widths.
#include <new>

#include "emu/win32/text/name_compare.h"
#include "emu/win32/registry/registry_internal.h"

namespace {

using namespace emu_reg;

// Looks the name up and erases it within one session opened for writing, so the search and the
// change see the same hive. The handle must carry KEY_SET_VALUE, and an empty name matches the
// default value. Every exit before commit() leaves the store as it was.
DWORD delete_value(HKEY key, const std::string& name) {
  Session session;
  Node node;
  const DWORD error = session.open(key, KEY_SET_VALUE, true, &node);
  if (error != ERROR_SUCCESS) return error;
  std::vector<Value>& values = node.key()->values;
  for (auto it = values.begin(); it != values.end(); ++it) {
    if (emu_name_compare_nocase(it->name.c_str(), name.c_str()) != 0) continue;
    // The erase invalidates the iterator, so the function returns from inside the loop; names are
    // unique within a key, so one match is enough.
    values.erase(it);
    session.changed(node);
    return session.commit();
  }
  return ERROR_FILE_NOT_FOUND;
}

// Windows refuses to remove a key that still has sub-keys, and a root.
DWORD delete_key(HKEY key, const std::string& sub_key) {
  Session session;
  Node base, node;
  std::vector<std::string> names;
  // No access right is asked of the handle here, unlike for deleting a value.
  DWORD error = session.open(key, 0, true, &base);
  if (error == ERROR_SUCCESS) error = split_path(sub_key, false, &names);
  if (error == ERROR_SUCCESS) error = session.find(base, names, &node);
  if (error != ERROR_SUCCESS) return error;
  // An empty sub-key resolves to the base key itself, so passing HKEY_CURRENT_USER with "" arrives
  // here with depth 0 and is denied.
  if (node.depth() == 0 || !session.children(node).empty()) return ERROR_ACCESS_DENIED;
  session.remove(node);
  return session.commit();
}

}  // namespace

extern "C" LONG RegDeleteValueW(HKEY key, LPCWSTR value_name) {
  try {
    std::string name;
    // ERROR_FILE_NOT_FOUND is handed in as the conversion's failure code, the same answer a
    // missing value gives.
    DWORD error = name_from_wide(value_name, ERROR_FILE_NOT_FOUND, &name);
    if (error == ERROR_SUCCESS) error = delete_value(key, name);
    return static_cast<LONG>(error);
  } catch (const std::bad_alloc&) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
}

extern "C" LONG RegDeleteValueA(HKEY key, LPCSTR value_name) {
  try {
    std::string name;
    DWORD error = name_from_acp(value_name, ERROR_FILE_NOT_FOUND, &name);
    if (error == ERROR_SUCCESS) error = delete_value(key, name);
    return static_cast<LONG>(error);
  } catch (const std::bad_alloc&) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
}

extern "C" LONG RegDeleteKeyW(HKEY key, LPCWSTR sub_key) {
  // Null must be told apart from an empty string, which names the key itself and would delete it.
  if (sub_key == nullptr) return ERROR_INVALID_PARAMETER;
  try {
    std::string sub;
    DWORD error = name_from_wide(sub_key, ERROR_FILE_NOT_FOUND, &sub);
    if (error == ERROR_SUCCESS) error = delete_key(key, sub);
    return static_cast<LONG>(error);
  } catch (const std::bad_alloc&) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
}

extern "C" LONG RegDeleteKeyA(HKEY key, LPCSTR sub_key) {
  if (sub_key == nullptr) return ERROR_INVALID_PARAMETER;
  try {
    std::string sub;
    DWORD error = name_from_acp(sub_key, ERROR_FILE_NOT_FOUND, &sub);
    if (error == ERROR_SUCCESS) error = delete_key(key, sub);
    return static_cast<LONG>(error);
  } catch (const std::bad_alloc&) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
}
