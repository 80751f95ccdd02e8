// Changing one registry value as one step: read, change and write in one
// session, under the hive's lock.
#include <new>

#include "emu/win32/registry/registry_internal.h"

using namespace emu_reg;

// Replaces one registry value with what the caller's function makes of the old one. The session
// opened for writing stays alive from the lookup through the callback to the commit. A missing
// value reaches change as FALSE with zeros, and an answer other than ERROR_SUCCESS goes back to
// the caller before put_value is reached.
extern "C" LONG emu_reg_update_value_w(HKEY key, LPCWSTR value_name, emu_reg_change_fn change, void* context) {
  if (change == nullptr) return ERROR_INVALID_PARAMETER;
  try {
    std::string name;
    DWORD error = name_from_wide(value_name, ERROR_NO_UNICODE_TRANSLATION, &name);
    if (error != ERROR_SUCCESS) return static_cast<LONG>(error);
    Session session;
    Node node;
    if ((error = session.open(key, KEY_SET_VALUE, true, &node)) != ERROR_SUCCESS) return static_cast<LONG>(error);
    const Value* old = find_value(*node.key(), name);
    DWORD type = 0, size = 0;
    const BYTE* data = nullptr;
    const LONG answer = old != nullptr ? change(context, TRUE, old->type, old->data.data(),
                                                static_cast<DWORD>(old->data.size()), &type, &data, &size)
                                       : change(context, FALSE, 0, nullptr, 0, &type, &data, &size);
    if (answer != ERROR_SUCCESS) return answer;
    if (data == nullptr && size != 0) return ERROR_NOACCESS;
    // The vector copies the bytes before put_value runs, so change may hand back a pointer into
    // the old value.
    put_value(node.key(), name, type, std::vector<BYTE>(data, data + size));
    session.changed(node);
    return static_cast<LONG>(session.commit());
  } catch (const std::bad_alloc&) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
}
