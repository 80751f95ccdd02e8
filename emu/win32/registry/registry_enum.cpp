// Listing the sub-keys and the values of a key by index, in both character
// widths. Every call reads the hive again, so an index walk sees keys that
// other calls add or remove meanwhile, as on Windows.
#include <new>

#include "emu/win32/registry/registry_internal.h"

namespace {

using namespace emu_reg;

// Copies out the name and last-write time of one sub-key. Indexes are positions in the current
// list, not lasting identities: with A, B and C, deleting A after reading index 0 moves B to 0, so
// going on to index 1 gives C and misses B.
DWORD sub_key_at(HKEY key, DWORD index, std::string* name, uint64_t* last_write) {
  Session session;
  Node node;
  const DWORD error = session.open(key, 0, false, &node);
  if (error != ERROR_SUCCESS) return error;
  // The list holds pointers to keys, so what the caller needs is copied while the session is still
  // alive.
  const std::vector<const Key*> list = session.children(node);
  if (index >= list.size()) return ERROR_NO_MORE_ITEMS;
  *name = list[index]->name;
  *last_write = list[index]->last_write;
  return ERROR_SUCCESS;
}

// Copies the whole value, name, type and data, so that the caller can convert it after the session
// has ended.
DWORD value_at(HKEY key, DWORD index, Value* out) {
  Session session;
  Node node;
  const DWORD error = session.open(key, 0, false, &node);
  if (error != ERROR_SUCCESS) return error;
  const std::vector<Value>& values = node.key()->values;
  if (index >= values.size()) return ERROR_NO_MORE_ITEMS;
  *out = values[index];
  return ERROR_SUCCESS;
}

// The sub-key's name in the call's width, then its class and time.
template <typename C, typename Convert>
LONG enum_key(HKEY key, DWORD index, C* name, LPDWORD name_size, C* class_name, LPDWORD class_size,
              PFILETIME last_write, Convert convert) {
  if (name == nullptr || name_size == nullptr || (class_name != nullptr && class_size == nullptr))
    return ERROR_INVALID_PARAMETER;
  try {
    std::string stored;
    std::basic_string<C> text;
    uint64_t time = 0;
    DWORD error = sub_key_at(key, index, &stored, &time);
    if (error == ERROR_SUCCESS) error = convert(stored, &text);
    if (error != ERROR_SUCCESS) return static_cast<LONG>(error);
    // The name goes first: when it does not fit, neither the class nor the time is written. A
    // class buffer that fails comes after the name has already been given.
    LONG status = give_name(text, name, name_size);
    if (status == ERROR_SUCCESS) status = give_class(class_name, class_size);
    if (status == ERROR_SUCCESS) give_time(time, last_write);
    return status;
  } catch (const std::bad_alloc&) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
}

// The value's name in the call's width, then its type and data (string
// data in the ANSI code page for the narrow form).
template <typename C, typename Convert>
LONG enum_value(HKEY key, DWORD index, C* name, LPDWORD name_size, LPDWORD type, LPBYTE data, LPDWORD data_size,
                Convert convert, bool narrow) {
  if (name == nullptr || name_size == nullptr || (data != nullptr && data_size == nullptr))
    return ERROR_INVALID_PARAMETER;
  try {
    Value value;
    std::basic_string<C> text;
    std::vector<BYTE> bytes;
    DWORD error = value_at(key, index, &value);
    if (error == ERROR_SUCCESS) error = convert(value.name, &text);
    if (error == ERROR_SUCCESS) {
      // Converting before any size is compared makes *data_size count ANSI bytes: "Hi" with its
      // terminator is 6 bytes as stored but 3 in the narrow form. Other types keep their raw
      // bytes, swapped out rather than copied since value.data is not used again.
      if (narrow && is_string_type(value.type))
        error = data_to_acp(value.data, &bytes);
      else
        bytes.swap(value.data);
    }
    // Lookup and conversion errors all leave here, before any of the caller's buffers is touched.
    if (error != ERROR_SUCCESS) return static_cast<LONG>(error);
    // Name and type are given before the data, so a caller whose data buffer is too small still
    // learns which value it was and can retry the same index with the size reported.
    const LONG status = give_name(text, name, name_size);
    if (status != ERROR_SUCCESS) return status;
    if (type != nullptr) *type = value.type;
    return give_data(bytes.data(), static_cast<DWORD>(bytes.size()), data, data_size);
  } catch (const std::bad_alloc&) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
}

}  // namespace

// The converter passed in sets the width of the whole call; reserved is accepted and ignored.
extern "C" LONG RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD name_size, LPDWORD reserved,
                              LPWSTR class_name, LPDWORD class_size, PFILETIME last_write) {
  return enum_key(key, index, name, name_size, class_name, class_size, last_write, name_to_wide);
}

extern "C" LONG RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD name_size, LPDWORD reserved, LPSTR class_name,
                              LPDWORD class_size, PFILETIME last_write) {
  return enum_key(key, index, name, name_size, class_name, class_size, last_write, name_to_acp);
}

extern "C" LONG RegEnumValueW(HKEY key, DWORD index, LPWSTR name, LPDWORD name_size, LPDWORD reserved, LPDWORD type,
                              LPBYTE data, LPDWORD data_size) {
  return enum_value(key, index, name, name_size, type, data, data_size, name_to_wide, false);
}

// Passing true for narrow adds the conversion of string data, which name_to_acp alone would not
// bring about, as it handles only the name.
extern "C" LONG RegEnumValueA(HKEY key, DWORD index, LPSTR name, LPDWORD name_size, LPDWORD reserved, LPDWORD type,
                              LPBYTE data, LPDWORD data_size) {
  return enum_value(key, index, name, name_size, type, data, data_size, name_to_acp, true);
}
