// The lock file that stands for a mutex name: the name, checked and
// escaped into a file name, in the user's runtime folder.
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "emu/win32/env/runtime_folder.h"
#include "emu/win32/core/lasterror.h"
#include "emu/win32/process/mutex_internal.h"
#include "emu/win32/core/utf.h"

namespace {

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
  // A folder of another user, or one that others may enter, could hand
  // our processes someone else's locks: the runtime folder is ours alone.
  char dir[4096];
  if (emu_private_runtime_folder("objects", 1, dir, sizeof dir) != 0) return ERROR_ACCESS_DENIED;
  *path = std::string(dir) + "/mutex." + space + escaped(text);
  return ERROR_SUCCESS;
}

}  // namespace emu_mutex
