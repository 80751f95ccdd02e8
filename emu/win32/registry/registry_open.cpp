// Opening and creating keys, in both character widths.
#include <new>

#include "emu/win32/registry/registry_internal.h"
#include "emu/win32/core/utf.h"

namespace emu_reg {
namespace {

// The Ex calls do the width-specific part: they convert the sub-key to UTF-8 and turn bad_alloc
// into an error code, so that it does not cross the C boundary. Below them open_key and create_key
// cut the path with split_path, resolve the parent handle through a Session and pass the node
// found or made to new_handle. The Session holds the process lock until the function returns, and
// the node points into its trees, so the handle has to be made before it ends.
constexpr size_t kLongestName = 255;  // UTF-16 units

}  // namespace

// An empty path gives no names and so stands for the base key itself. The error depends on the
// use: a malformed path names no key when opening, but is a bad argument when creating. For
// example "Software\App\" has 13 characters, length is 12, and the names are "Software" and "App".
DWORD split_path(const std::string& path, bool for_create, std::vector<std::string>* names) {
  names->clear();
  if (path.empty()) return ERROR_SUCCESS;
  const DWORD bad = for_create ? ERROR_BAD_PATHNAME : ERROR_FILE_NOT_FOUND;
  // One '\' at the end is allowed and means nothing.
  const size_t length = path.back() == '\\' ? path.size() - 1 : path.size();
  if (length == 0 || path[0] == '\\') return bad;
  // The test is <= so that an empty last name is still seen: "A\\" gives length 2, start reaches
  // 2, and end == start refuses it.
  for (size_t start = 0; start <= length;) {
    size_t end = path.find('\\', start);
    if (end == std::string::npos || end > length) end = length;
    if (end == start) return bad;
    // The limit counts UTF-16 units but the path is UTF-8, so each name is measured by a
    // conversion without a buffer. 200 two-byte letters take 400 bytes and still pass as 200
    // units.
    const size_t units = emu_utf8_to_utf16(path.data() + start, end - start, nullptr, 0);
    if (units > kLongestName) return for_create ? ERROR_INVALID_PARAMETER : ERROR_FILE_NOT_FOUND;
    names->push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return ERROR_SUCCESS;
}

LONG open_key(HKEY key, const std::string& sub_key, REGSAM sam, PHKEY result) {
  Session session;
  Node base, node;
  std::vector<std::string> names;
  // The parent needs no particular right here. The sam asked for is only recorded in the new
  // handle, where Session::open tests it when a later call needs a right.
  DWORD error = session.open(key, 0, false, &base);
  if (error == ERROR_SUCCESS) error = split_path(sub_key, false, &names);
  if (error == ERROR_SUCCESS) error = session.find(base, names, &node);
  if (error != ERROR_SUCCESS) return static_cast<LONG>(error);
  return new_handle(session.root(), node, sam, result);
}

LONG create_key(HKEY key, const std::string& sub_key, DWORD options, REGSAM sam, PHKEY result, LPDWORD disposition) {
  if ((options & ~REG_OPTION_VOLATILE) != 0) return ERROR_INVALID_PARAMETER;
  std::vector<std::string> names;
  // Done before the Session exists, so a malformed path costs neither a lock nor a read of the
  // hive.
  DWORD error = split_path(sub_key, true, &names);
  if (error != ERROR_SUCCESS) return static_cast<LONG>(error);
  Session session;
  Node base, node;
  // Opened for writing even if the key may exist: the hive's lock file must be held before the
  // tree is read, or another process could make the same key between find and commit.
  if ((error = session.open(key, 0, true, &base)) != ERROR_SUCCESS) return static_cast<LONG>(error);
  bool created = false;
  if (session.find(base, names, &node) != ERROR_SUCCESS) {
    // The right to create is asked for only when something is missing. A key that exists is opened
    // as it is, whatever the volatile option says.
    if ((session.sam() & KEY_CREATE_SUB_KEY) == 0) return ERROR_ACCESS_DENIED;
    error = session.create(base, names, (options & REG_OPTION_VOLATILE) != 0, &node, &created);
    // Later calls look the key up in the files by path and id, so it has to be written before a
    // handle to it is given out.
    if (error == ERROR_SUCCESS) error = session.commit();
    if (error != ERROR_SUCCESS) return static_cast<LONG>(error);
  }
  const LONG status = new_handle(session.root(), node, sam, result);
  if (status == ERROR_SUCCESS && disposition != nullptr)
    *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  return status;
}

}  // namespace emu_reg

using namespace emu_reg;

extern "C" LONG RegOpenKeyExW(HKEY key, LPCWSTR sub_key, DWORD options, REGSAM sam, PHKEY result) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  try {
    std::string sub;
    // No key carries a name that is not valid UTF-16.
    const DWORD error = name_from_wide(sub_key, ERROR_FILE_NOT_FOUND, &sub);
    return error != ERROR_SUCCESS ? static_cast<LONG>(error) : open_key(key, sub, sam, result);
  } catch (const std::bad_alloc&) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
}

extern "C" LONG RegOpenKeyExA(HKEY key, LPCSTR sub_key, DWORD options, REGSAM sam, PHKEY result) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  try {
    std::string sub;
    const DWORD error = name_from_acp(sub_key, ERROR_FILE_NOT_FOUND, &sub);
    return error != ERROR_SUCCESS ? static_cast<LONG>(error) : open_key(key, sub, sam, result);
  } catch (const std::bad_alloc&) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
}

extern "C" LONG RegOpenKeyW(HKEY key, LPCWSTR sub_key, PHKEY result) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  // A null or empty name gives back the caller's own handle, not a second one: result and key are
  // then closed by one RegCloseKey.
  if (sub_key != nullptr && sub_key[0] != 0) return RegOpenKeyExW(key, sub_key, 0, KEY_ALL_ACCESS, result);
  *result = key;
  return ERROR_SUCCESS;
}

extern "C" LONG RegOpenKeyA(HKEY key, LPCSTR sub_key, PHKEY result) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  if (sub_key != nullptr && sub_key[0] != '\0') return RegOpenKeyExA(key, sub_key, 0, KEY_ALL_ACCESS, result);
  *result = key;
  return ERROR_SUCCESS;
}

extern "C" LONG RegCreateKeyExW(HKEY key, LPCWSTR sub_key, DWORD reserved, LPWSTR class_name, DWORD options, REGSAM sam,
                                void* security, PHKEY result, LPDWORD disposition) {
  // Unlike in the open calls, a null name is refused. An empty one passes and opens the key
  // itself.
  if (sub_key == nullptr || result == nullptr) return ERROR_INVALID_PARAMETER;
  try {
    std::string sub;
    const DWORD error = name_from_wide(sub_key, ERROR_NO_UNICODE_TRANSLATION, &sub);
    return error != ERROR_SUCCESS ? static_cast<LONG>(error) : create_key(key, sub, options, sam, result, disposition);
  } catch (const std::bad_alloc&) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
}

extern "C" LONG RegCreateKeyExA(HKEY key, LPCSTR sub_key, DWORD reserved, LPSTR class_name, DWORD options, REGSAM sam,
                                void* security, PHKEY result, LPDWORD disposition) {
  if (sub_key == nullptr || result == nullptr) return ERROR_INVALID_PARAMETER;
  try {
    std::string sub;
    const DWORD error = name_from_acp(sub_key, ERROR_NO_UNICODE_TRANSLATION, &sub);
    return error != ERROR_SUCCESS ? static_cast<LONG>(error) : create_key(key, sub, options, sam, result, disposition);
  } catch (const std::bad_alloc&) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
}
