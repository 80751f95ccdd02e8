// Where the files of a hive are: the store folder from the environment,
// read at every call so that a test can point it at its own folder, and the
// per-user runtime folder that holds the volatile keys, and whether each
// can be trusted.
#include <errno.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "emu/win32/core/folder_trust.h"
#include "emu/win32/env/env_store.h"
#include "emu/win32/env/runtime_folder.h"
#include "emu/win32/registry/registry_internal.h"
#include "emu/win32/core/sys_seam.h"

namespace emu_reg {
namespace {

DWORD store_folder(std::string* dir, bool* named) {
  *dir = emu_env_copy("EMU_REGISTRY_DIR");
  *named = !dir->empty();
  if (!*named) {
    const std::string data = emu_env_copy("XDG_DATA_HOME");
    const std::string home = emu_env_copy("HOME");
    if (!data.empty() && data[0] == '/')
      *dir = data + "/qevparts/registry";
    else if (!home.empty())
      *dir = home + "/.local/share/qevparts/registry";
    else
      return ERROR_PATH_NOT_FOUND;
  }
  while (dir->size() > 1 && dir->back() == '/') dir->pop_back();
  return ERROR_SUCCESS;
}

// Empty when the user has none: volatile keys then fail, and the runtime
// folder has said why.
std::string runtime_folder() {
  char dir[4096];
  return emu_private_runtime_folder("registry", 0, dir, sizeof dir) == 0 ? dir : "";
}

// The runtime folder is shared by every store of the user, so each store's
// volatile files carry a hash of its folder's name (FNV-1a).
std::string store_tag(const std::string& dir) {
  uint64_t h = 0xcbf29ce484222325u;
  for (unsigned char c : dir) h = (h ^ c) * 0x100000001b3u;
  std::string text(16, '0');
  for (int i = 15; i >= 0; --i, h >>= 4) text[i] = "0123456789abcdef"[h & 15];
  return text;
}

}  // namespace

DWORD locate(HKEY root, Location* out) {
  const char* name = root == HKEY_CURRENT_USER ? "HKCU" : root == HKEY_LOCAL_MACHINE ? "HKLM" : "HKCR";
  const DWORD error = store_folder(&out->dir, &out->named);
  if (error != ERROR_SUCCESS) return error;
  out->hive = out->dir + "/" + name + ".hive";
  out->lock = out->dir + "/" + name + ".lock";
  out->vdir = runtime_folder();
  out->vhive = out->vdir + "/" + store_tag(out->dir) + "-" + name + ".hive";
  return ERROR_SUCCESS;
}

DWORD make_folder(const std::string& dir) {
  for (size_t at = dir.find('/', 1);; at = dir.find('/', at + 1)) {
    const std::string part = dir.substr(0, at);
    if (emu_sys_mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return io_error(errno);
    if (at == std::string::npos) break;
  }
  struct stat st;
  if (stat(dir.c_str(), &st) != 0) return io_error(errno);
  return S_ISDIR(st.st_mode) ? ERROR_SUCCESS : ERROR_REGISTRY_IO_FAILED;
}

DWORD check_runtime_folder(const std::string& dir, bool make) {
  if (dir.empty()) return ERROR_ACCESS_DENIED;
  char made[4096];
  // Made where the user's runtime folder is chosen, with its parents.
  if (make && (emu_private_runtime_folder("registry", 1, made, sizeof made) != 0 || dir != made))
    return ERROR_ACCESS_DENIED;
  struct stat st;
  if (lstat(dir.c_str(), &st) != 0) return errno == ENOENT ? ERROR_FILE_NOT_FOUND : io_error(errno);
  // Someone else's folder, or one others may write to, could feed us keys.
  if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 077) != 0) return ERROR_ACCESS_DENIED;
  return ERROR_SUCCESS;
}

DWORD check_store_folder(const std::string& dir) {
  // As with the runtime folder: a folder someone else owns or may write to,
  // or one below such a folder, could hand us their hives and lock files.
  // The named folder may be a link to one: what it leads to is checked.
  char where[4096];
  int missing = 0;
  const char* why = emu_folder_others_control(dir.c_str(), EMU_FOLDER_CLOSED, where, sizeof where, &missing);
  if (why == nullptr) return ERROR_SUCCESS;
  report_unusable(dir, dir == where ? std::string(why) : std::string(where) + ": " + why);
  return ERROR_ACCESS_DENIED;
}

}  // namespace emu_reg
