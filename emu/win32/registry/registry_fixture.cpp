// The fixtures through which tests fill and empty the store. They write
// through to disk as the registry calls do, so a test must point the store
// at a folder of its own first.
#include <new>

#include "emu/win32/registry/registry_internal.h"

using namespace emu_reg;

extern "C" LONG emu_registry_set_value(HKEY root, const char* key_path, const char* value_name, DWORD type,
                                       const void* data, DWORD size) {
  if (!emu_reg_is_root(root)) return ERROR_INVALID_HANDLE;
  if (key_path == nullptr || (data == nullptr && size != 0)) return ERROR_INVALID_PARAMETER;
  try {
    std::vector<std::string> names;
    if (split_path(key_path, true, &names) != ERROR_SUCCESS) return ERROR_INVALID_PARAMETER;
    // One session, so the key and its value reach disk in one write.
    Session session;
    Node node;
    bool created = false;
    DWORD error = session.begin(root, true);
    if (error == ERROR_SUCCESS) error = session.create(session.root_node(), names, false, &node, &created);
    if (error != ERROR_SUCCESS) return static_cast<LONG>(error);
    if (value_name != nullptr) {
      const BYTE* bytes = static_cast<const BYTE*>(data);
      std::vector<BYTE> copy(bytes, bytes + size);
      if (Value* value = find_value(*node.key(), value_name)) {
        value->type = type;
        value->data.swap(copy);
      } else {
        node.key()->values.push_back(Value{value_name, type, std::move(copy)});
      }
      session.changed(node);
    }
    return static_cast<LONG>(session.commit());
  } catch (const std::bad_alloc&) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
}

extern "C" void emu_registry_clear(void) {
  try {
    for (HKEY root : {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) Session().clear(root);
  } catch (const std::bad_alloc&) {
    // Nothing was half done: each file goes whole or stays.
  }
}
