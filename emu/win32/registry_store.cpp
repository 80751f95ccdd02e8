// The registry store: keys and their values in memory, behind one lock, and
// the fixtures through which tests fill it.
#include <pthread.h>
#include <stdlib.h>
#include <string.h>

#include <new>
#include <string>
#include <vector>

#include "emu/win32/path.h"
#include "emu/win32/registry_internal.h"

namespace {

// Keeps the keys in one flat list, each with its root, full path and own values, so the hierarchy
// exists only in the path text. Exported functions that touch the list take g_lock and then use
// the helpers, which search it linearly. The pointers and references they return hold only until
// the vector behind them grows or is cleared, so nothing but copies and status codes leaves the
// lock.
struct Value {
  std::string name;
  DWORD type;
  std::vector<BYTE> data;
};

struct Key {
  HKEY root;
  std::string path;
  std::vector<Value> values;
};

pthread_mutex_t g_lock = PTHREAD_MUTEX_INITIALIZER;

// Never destroyed: a lookup from a static destructor at exit still finds a
// valid, if empty, store.
std::vector<Key>& keys_locked() {
  static std::vector<Key>* keys = new std::vector<Key>;
  return *keys;
}

Key* find_key_locked(HKEY root, const char* path) {
  for (Key& k : keys_locked())
    if (k.root == root && emu_name_compare_nocase(k.path.c_str(), path) == 0) return &k;
  return nullptr;
}

Value* find_value(Key& key, const char* name) {
  for (Value& v : key.values)
    if (emu_name_compare_nocase(v.name.c_str(), name) == 0) return &v;
  return nullptr;
}

// A key path is empty (the root) or non-empty components separated by '\'.
bool valid_path(const char* path) {
  // The empty path has to leave here: with n at 0, path[n - 1] below would read before the string.
  if (path[0] == '\0') return true;
  const size_t n = strlen(path);
  if (path[0] == '\\' || path[n - 1] == '\\') return false;
  return strstr(path, "\\\\") == nullptr;
}

// The key at path, made together with the keys above it when missing.
Key& make_key_locked(HKEY root, const std::string& path) {
  // For a\b\c the separators give a and then a\b, so parents go in before their children; a path
  // without a separator skips the loop.
  for (size_t end = path.find('\\'); end != std::string::npos; end = path.find('\\', end + 1)) {
    const std::string parent = path.substr(0, end);
    if (find_key_locked(root, parent.c_str()) == nullptr) keys_locked().push_back(Key{root, parent, {}});
  }
  // Looked up after the loop, since a push_back may move the keys and leave earlier pointers
  // dangling.
  if (Key* k = find_key_locked(root, path.c_str())) return *k;
  keys_locked().push_back(Key{root, path, {}});
  return keys_locked().back();
}

}  // namespace

extern "C" BOOL emu_reg_is_root(HKEY key) {
  return key == HKEY_CLASSES_ROOT || key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE;
}

extern "C" BOOL emu_reg_key_exists(HKEY root, const char* path) {
  if (path[0] == '\0') return TRUE;
  pthread_mutex_lock(&g_lock);
  const bool found = find_key_locked(root, path) != nullptr;
  pthread_mutex_unlock(&g_lock);
  return found ? TRUE : FALSE;
}

extern "C" DWORD emu_reg_value_copy(HKEY root, const char* path, const char* name, DWORD* type, BYTE** data,
                                    DWORD* size) {
  DWORD error = ERROR_SUCCESS;
  pthread_mutex_lock(&g_lock);
  Key* key = find_key_locked(root, path);
  Value* value = key != nullptr ? find_value(*key, name) : nullptr;
  // A root has no entry until something is set on the empty path, so its absence means there is no
  // such value, not a deleted key.
  if (key == nullptr && path[0] != '\0') {
    error = ERROR_KEY_DELETED;
  } else if (value == nullptr) {
    error = ERROR_FILE_NOT_FOUND;
  } else {
    *type = value->type;
    *size = static_cast<DWORD>(value->data.size());
    *data = nullptr;
    if (!value->data.empty()) {
      *data = static_cast<BYTE*>(malloc(value->data.size()));
      if (*data == nullptr) error = ERROR_NOT_ENOUGH_MEMORY;
      else memcpy(*data, value->data.data(), value->data.size());
    }
  }
  pthread_mutex_unlock(&g_lock);
  return error;
}

extern "C" LONG emu_registry_set_value(HKEY root, const char* key_path, const char* value_name, DWORD type,
                                       const void* data, DWORD size) {
  if (!emu_reg_is_root(root)) return ERROR_INVALID_HANDLE;
  if (key_path == nullptr || !valid_path(key_path) || (data == nullptr && size != 0)) return ERROR_INVALID_PARAMETER;
  LONG error = ERROR_SUCCESS;
  pthread_mutex_lock(&g_lock);
  try {
    Key& key = make_key_locked(root, key_path);
    if (value_name != nullptr) {
      const BYTE* bytes = static_cast<const BYTE*>(data);
      // Copied before the value is looked up: if this allocation throws, an existing value keeps
      // its old type and bytes, and the swap below cannot fail.
      std::vector<BYTE> copy(bytes, bytes + size);
      if (Value* v = find_value(key, value_name)) {
        v->type = type;
        v->data.swap(copy);
      } else {
        key.values.push_back(Value{value_name, type, std::move(copy)});
      }
    }
  } catch (const std::bad_alloc&) {
    error = ERROR_NOT_ENOUGH_MEMORY;
  }
  // The exception is caught above while the lock is held, so this unlock is reached; parent keys
  // made before the failure stay in the store.
  pthread_mutex_unlock(&g_lock);
  return error;
}

extern "C" void emu_registry_clear(void) {
  pthread_mutex_lock(&g_lock);
  // Open keys hold a root and a path, not a pointer into this list, so one below a root then reads
  // as ERROR_KEY_DELETED.
  keys_locked().clear();
  pthread_mutex_unlock(&g_lock);
}
