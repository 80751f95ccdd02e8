// Open-key handles. The object behind a handle names its key by root, path
// and the key's id, never by a pointer into a tree: every call reads the
// hive again, and a key deleted (and perhaps made again) since the handle
// was opened is then told apart by its id.
#include <new>

#include "emu/win32/core/handle.h"
#include "emu/win32/registry/registry_internal.h"

namespace emu_reg {
namespace {

void close_key(void* object) { delete static_cast<HandleInfo*>(object); }

}  // namespace

LONG new_handle(HKEY root, const Node& node, REGSAM sam, PHKEY result) {
  HandleInfo* info = new (std::nothrow) HandleInfo;
  if (info == nullptr) return ERROR_NOT_ENOUGH_MEMORY;
  try {
    *info = HandleInfo{root, node.path, node.key()->id, sam};
  } catch (const std::bad_alloc&) {
    delete info;
    return ERROR_NOT_ENOUGH_MEMORY;
  }
  HANDLE h = emu_handle_alloc(EMU_HANDLE_REGKEY, info, close_key);
  if (h == nullptr) {
    delete info;
    return ERROR_NOT_ENOUGH_MEMORY;
  }
  *result = reinterpret_cast<HKEY>(h);
  return ERROR_SUCCESS;
}

DWORD handle_info(HKEY key, HandleInfo* out) {
  if (emu_reg_is_root(key)) {
    *out = HandleInfo{key, std::string(), 0, KEY_ALL_ACCESS};
    return ERROR_SUCCESS;
  }
  const HandleInfo* open =
      static_cast<const HandleInfo*>(emu_handle_object(reinterpret_cast<HANDLE>(key), EMU_HANDLE_REGKEY));
  if (open == nullptr) return ERROR_INVALID_HANDLE;
  *out = *open;
  return ERROR_SUCCESS;
}

}  // namespace emu_reg

extern "C" LONG RegCloseKey(HKEY key) {
  if (emu_reg_is_root(key)) return ERROR_SUCCESS;
  HANDLE h = reinterpret_cast<HANDLE>(key);
  if (emu_handle_object(h, EMU_HANDLE_REGKEY) == nullptr) return ERROR_INVALID_HANDLE;
  return CloseHandle(h) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}
