// Identity of files and folders by volume and file index, as the system
// reports it for an open handle: two spellings of one object compare equal.
#include <string.h>

#include <new>
#include <string>

#include "emu/win32/core/handle.h"
#include "emu/win32/core/lasterror.h"
#include "emu/win32/files/file_identity.h"
#include "runtime/encoding/os/os_no_link.h"
#include "runtime/encoding/os/os_wrappers.h"
#include "runtime/platform/paths/pfu_identity.h"

namespace {

bool is_delim(char c) { return c == '\\' || c == '/'; }

bool is_share(const std::string& name) { return name.size() > 2 && is_delim(name[0]) && is_delim(name[1]); }

// The parts after the two leading separators of a share name.
size_t share_parts(const std::string& name) {
  size_t parts = 0;
  bool in_part = false;
  for (size_t i = 2; i < name.size(); ++i) {
    if (is_delim(name[i])) {
      in_part = false;
    } else if (!in_part) {
      in_part = true;
      ++parts;
    }
  }
  return parts;
}

// Cuts name to its parent folder by its text ("..", already folded by the
// name's maker, is not interpreted here). False at a drive's root, a
// share's top ("\\srv\share") or a bare name.
bool to_parent(std::string& name) {
  while (name.size() > 1 && is_delim(name.back()) && !(name.size() == 3 && name[1] == ':')) name.pop_back();
  if (name.size() <= 3 && name.size() >= 2 && name[1] == ':') return false;
  if (is_share(name) && share_parts(name) <= 2) return false;
  const size_t cut = name.find_last_of("\\/");
  if (cut == std::string::npos || cut + 1 == name.size()) return false;
  name.resize(cut == 0 ? 1 : cut);
  if (name.size() == 2 && name[1] == ':') name += '\\';
  return true;
}

// Whether the last failed pfu_identity_of met no object: a name not made
// yet. Any other failure (an object that would not open) leaves a nesting
// unknown.
bool absent() {
  const DWORD error = GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// 1 when identity `id` is that of name or of one of its parents, 0 when
// not, -1 when a name that is there could not be asked about, or
// PFU_IDENTITY_NO_MEMORY.
int32_t in_chain(std::string name, const PF_Identity& id) {
  do {
    PF_Identity here;
    const int32_t read = pfu_identity_of(name.c_str(), &here);
    if (read == -1) return PFU_IDENTITY_NO_MEMORY;
    if (read == 0 && !absent()) return -1;
    if (read == 1 && pfu_same_identity(&here, &id) == 1) return 1;
  } while (to_parent(name));
  return 0;
}

// 1 when name or one of its parents is the entry of folder, 0 when none,
// -1 when a name cannot be read, or PFU_IDENTITY_NO_MEMORY.
int32_t in_names(std::string name, const char* folder) {
  do {
    const int32_t same = pfu_same_entry(name.c_str(), folder);
    if (same != 0) return same;
  } while (to_parent(name));
  return 0;
}

}  // namespace

extern "C" int32_t pfu_same_entry(const char* a, const char* b) {
  if (a == nullptr || b == nullptr) return -1;
  BOOL same = FALSE;
  if (!btk_same_entry(a, b, &same)) return GetLastError() == ERROR_NOT_ENOUGH_MEMORY ? PFU_IDENTITY_NO_MEMORY : -1;
  return same ? 1 : 0;
}

extern "C" int32_t pfu_nested_names(const char* a, const char* b) {
  if (a == nullptr || b == nullptr) return -1;
  try {
    const int32_t b_holds_a = in_names(a, b);
    if (b_holds_a != 0) return b_holds_a;
    return in_names(b, a);
  } catch (const std::bad_alloc&) {
    return PFU_IDENTITY_NO_MEMORY;
  }
}

extern "C" int32_t pfu_identity_of(const char* name, PF_Identity* out) {
  if (name == nullptr || name[0] == '\0' || out == nullptr) return 0;
  // No access asked: the open takes no part in share modes, a folder
  // opens for its information as Windows allows with backup semantics, and
  // a FIFO or a device at the name opens without waiting for its other end.
  HANDLE h = btk_CreateFile(name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_NOT_ENOUGH_MEMORY ? -1 : 0;
  BY_HANDLE_FILE_INFORMATION info;
  const BOOL read = GetFileInformationByHandle(h, &info);
  CloseHandle(h);
  if (!read) return 0;
  out->volume = info.dwVolumeSerialNumber;
  out->index = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  out->links = info.nNumberOfLinks;
  out->is_dir = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? 1 : 0;
  out->size = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  out->written =
      (static_cast<uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) | info.ftLastWriteTime.dwLowDateTime;
  return 1;
}

extern "C" int32_t pfu_same_identity(const PF_Identity* a, const PF_Identity* b) {
  return a != nullptr && b != nullptr && a->volume == b->volume && a->index == b->index ? 1 : 0;
}

extern "C" int32_t pfu_same_state(const PF_Identity* a, const PF_Identity* b) {
  return pfu_same_identity(a, b) == 1 && a->size == b->size && a->written == b->written ? 1 : 0;
}

extern "C" int32_t pfu_same_object(const char* a, const char* b) {
  PF_Identity x, y;
  const int32_t read_a = pfu_identity_of(a, &x);
  const int32_t read_b = read_a == -1 ? -1 : pfu_identity_of(b, &y);
  if (read_a == -1 || read_b == -1) return PFU_IDENTITY_NO_MEMORY;
  if (read_a != 1 || read_b != 1) return -1;
  return pfu_same_identity(&x, &y);
}

extern "C" int32_t pfu_nested_dirs(const char* a, const char* b) {
  if (a == nullptr || b == nullptr) return -1;
  PF_Identity x, y;
  const int32_t read_a = pfu_identity_of(a, &x);
  if (read_a == 0 && !absent()) return -1;
  const int32_t read_b = read_a == -1 ? -1 : pfu_identity_of(b, &y);
  if (read_a == -1 || read_b == -1) return PFU_IDENTITY_NO_MEMORY;
  if (read_b == 0 && !absent()) return -1;
  if (read_a != 1 && read_b != 1) return -1;
  // A name not made yet may still lie inside the other through a parent.
  const int32_t b_holds_a = read_b == 1 ? in_chain(a, y) : 0;
  if (b_holds_a != 0) return b_holds_a;
  return read_a == 1 ? in_chain(b, x) : 0;
}
