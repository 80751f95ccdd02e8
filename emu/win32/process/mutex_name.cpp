// The lock file that stands for a mutex name: the name, checked and
// escaped into a file name, in the user's runtime folder.
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "emu/win32/env/env_store.h"
#include "emu/win32/core/lasterror.h"
#include "emu/win32/process/mutex_internal.h"
#include "emu/win32/core/utf.h"
#include "emu/win32/core/sys_seam.h"

namespace {

// The runtime folder's name: the variable is read under the environment
// lock, as every scan of the environment here is.
std::string folder_name() {
  emu_env_lock();
  const char* runtime = getenv("XDG_RUNTIME_DIR");
  std::string dir = runtime != nullptr && runtime[0] == '/' ? std::string(runtime) + "/qevparts-objects" : "";
  emu_env_unlock();
  if (dir.empty()) dir = "/tmp/qevparts-objects-" + std::to_string(geteuid());
  return dir;
}

// Made when missing; a folder of another user, or one that others may
// enter, could hand our processes someone else's locks.
DWORD check_folder(const std::string& dir) {
  struct stat st;
  if (lstat(dir.c_str(), &st) != 0) {
    if (errno != ENOENT) return emu_win32_error_from_errno(errno);
    if (emu_sys_mkdir(dir.c_str(), 0700) == 0)
      emu_sys_chmod(dir.c_str(), 0700);  // whatever the umask took away
    else if (errno != EEXIST)
      return emu_win32_error_from_errno(errno);
    if (lstat(dir.c_str(), &st) != 0) return emu_win32_error_from_errno(errno);
  }
  if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 077) != 0) return ERROR_ACCESS_DENIED;
  return ERROR_SUCCESS;
}

bool starts_with_nocase(const std::string& s, const char* prefix) {
  return strncasecmp(s.c_str(), prefix, strlen(prefix)) == 0;
}

// Letters, digits, '-', '_' and '.' stay; every other byte is %XX. A long
// name keeps a part of its escaped form and a hash of the whole, so that
// the file name stays within the system's limit.
std::string escaped(const std::string& name) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : name) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
        c == '.') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  if (out.size() <= 200) return out;
  uint64_t h = 0xcbf29ce484222325u;  // FNV-1a
  for (unsigned char c : name) h = (h ^ c) * 0x100000001b3u;
  std::string tail(16, '0');
  for (int i = 15; i >= 0; --i, h >>= 4) tail[i] = kHex[h & 15];
  return out.substr(0, 160) + "~" + tail;
}

}  // namespace

namespace emu_mutex {

DWORD file_of_name(const char16_t* name, std::string* path) {
  const size_t units = emu_u16len(name);
  if (units > MAX_PATH) return ERROR_FILENAME_EXCED_RANGE;
  const size_t bytes = emu_utf16_to_utf8(name, units, nullptr, 0);
  if (bytes == EMU_UTF_INVALID) return ERROR_INVALID_NAME;
  std::string text(bytes, '\0');
  emu_utf16_to_utf8(name, units, text.data(), bytes);
  // One session: its local namespace is the only one besides the global.
  std::string space = "local.";
  if (starts_with_nocase(text, "Local\\")) {
    text.erase(0, 6);
  } else if (starts_with_nocase(text, "Global\\")) {
    text.erase(0, 7);
    space = "global.";
  }
  if (text.empty() || text.find('\\') != std::string::npos) return ERROR_PATH_NOT_FOUND;
  const std::string dir = folder_name();
  const DWORD error = check_folder(dir);
  if (error != ERROR_SUCCESS) return error;
  *path = dir + "/mutex." + space + escaped(text);
  return ERROR_SUCCESS;
}

}  // namespace emu_mutex
