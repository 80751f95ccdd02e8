// WNetOpenEnumA / WNetEnumResourceA / WNetCloseEnum: the servers under the
// network root and the shares of one server, read when the enumeration
// opens.
#include <errno.h>
#include <dirent.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "emu/win32/text/acp_text.h"
#include "emu/win32/files/device_name.h"
#include "emu/win32/core/handle.h"
#include "emu/win32/files/path_state.h"
#include "emu/win32/core/lasterror.h"
#include "emu/win32/net/network.h"
#include "emu/win32/files/path.h"
#include "emu/win32/core/sys_seam.h"

namespace {

// Lists directories as network resources. Opening reads all the names into an Enumeration, already
// sorted and in their final remote form, and hands the object to a handle. Each later call looks
// the object up through that handle and copies out names from where the last call stopped. Since
// the names are a snapshot, a directory made or removed afterwards does not change a running
// enumeration.
struct Enumeration {
  std::vector<std::string> names;  // remote names in the ANSI code page
  DWORD display_type;
  // Index of the first name not yet given out. It moves only once a record is written, so a call
  // with too little room skips nothing.
  size_t next = 0;
};

// Goes to emu_handle_alloc along with the object; the cast must match the type allocated in
// WNetOpenEnumA.
void close_enumeration(void* object) { delete static_cast<Enumeration*>(object); }

// The sub-directories of dir whose names Windows could reach, in the order
// of their names compared without letter case.
bool sub_directories(const std::string& dir, std::vector<std::string>* out) {
  DIR* d = emu_sys_opendir(dir.c_str());
  if (d == nullptr) return false;
  struct dirent* e;
  // A null from readdir means either the end or a failure, and only errno tells which. It is
  // cleared before each read because the stat in the body may leave a value behind.
  for (errno = 0; (e = emu_sys_readdir(d)) != nullptr; errno = 0) {
    struct stat st;
    if (e->d_name[0] == '.' || !emu_name_is_listable(e->d_name)) continue;
    // stat follows symbolic links, so a link to a directory is listed too.
    if (stat((dir + "/" + e->d_name).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) out->push_back(e->d_name);
  }
  // Taken before closedir, which may change errno.
  const bool whole = errno == 0;
  closedir(d);
  if (!whole) return false;
  std::sort(out->begin(), out->end(), [](const std::string& a, const std::string& b) {
    return emu_name_compare_nocase(a.c_str(), b.c_str()) < 0;
  });
  return true;
}

// "\\server" (no further separator, one at the end allowed): the server.
bool server_of(const char* remote, std::string* server) {
  if (remote == nullptr || strncmp(remote, "\\\\", 2) != 0 || remote[2] == '\0') return false;
  *server = remote + 2;
  // "\\srv\" gives "srv"; "\\srv\data" keeps an inner separator and is refused, and "\\\" ends up
  // empty and is refused too.
  if (server->back() == '\\') server->pop_back();
  return !server->empty() && server->find('\\') == std::string::npos;
}

}  // namespace

extern "C" DWORD WNetOpenEnumA(DWORD scope, DWORD /*type*/, DWORD /*usage*/, LPNETRESOURCEA resource,
                               HANDLE* enumeration) {
  if (enumeration == nullptr) return ERROR_INVALID_PARAMETER;
  std::string server;
  const bool servers = scope == RESOURCE_CONTEXT && resource == nullptr;
  if (!servers && (scope != RESOURCE_GLOBALNET || resource == nullptr)) return ERROR_INVALID_PARAMETER;
  char* server8 = nullptr;
  if (!servers) {
    DWORD error = ERROR_SUCCESS;
    server8 = resource->lpRemoteName != nullptr ? emu_acp_name_dup(resource->lpRemoteName, &error) : nullptr;
    const bool ok = server8 != nullptr && server_of(server8, &server);
    // server_of has copied the name into server by now.
    free(server8);
    if (!ok) return ERROR_INVALID_PARAMETER;
  }
  char* root = emu_path_state_netroot();
  if (root == nullptr) return ERROR_NO_NETWORK;
  std::string dir = root;
  free(root);
  std::vector<std::string> found;
  if (!sub_directories(dir, &found)) return ERROR_NO_NETWORK;
  if (!servers) {
    // Server names compare without letter case, as every Windows name does.
    auto it = std::find_if(found.begin(), found.end(), [&](const std::string& name) {
      return emu_name_compare_nocase(name.c_str(), server.c_str()) == 0;
    });
    if (it == found.end()) return ERROR_BAD_NETPATH;
    // Takes the directory's own spelling: asked for "\\SRV" with a directory "srv", both the path
    // below and the names given out use "srv".
    server = *it;
    // sub_directories appends, so without this the servers would be listed among the shares.
    found.clear();
    if (!sub_directories(dir + "/" + server, &found)) return ERROR_BAD_NETPATH;
  }
  auto* e = new Enumeration;
  e->display_type = servers ? RESOURCEDISPLAYTYPE_SERVER : RESOURCEDISPLAYTYPE_SHARE;
  const std::string prefix = servers ? "\\\\" : "\\\\" + server + "\\";
  for (const std::string& name : found) {
    char* acp = emu_acp_text_dup((prefix + name).c_str());
    // A name without an ANSI copy is left out, and the rest are still listed.
    if (acp != nullptr) e->names.push_back(acp);
    free(acp);
  }
  *enumeration = emu_handle_alloc(EMU_HANDLE_NET_ENUM, e, close_enumeration);
  // On success the handle owns the object; without a handle it must be deleted here.
  if (*enumeration == nullptr) {
    delete e;
    return ERROR_NOT_ENOUGH_MEMORY;
  }
  return 0;
}

extern "C" DWORD WNetEnumResourceA(HANDLE enumeration, LPDWORD count, LPVOID buffer, LPDWORD buffer_size) {
  auto* e = static_cast<Enumeration*>(emu_handle_object(enumeration, EMU_HANDLE_NET_ENUM));
  if (e == nullptr) return ERROR_INVALID_HANDLE;
  if (count == nullptr || buffer_size == nullptr || (buffer == nullptr && *buffer_size != 0))
    return ERROR_INVALID_PARAMETER;
  if (e->next >= e->names.size()) return ERROR_NO_MORE_ITEMS;
  char* base = static_cast<char*>(buffer);
  size_t records_end = 0, texts_start = *buffer_size;
  DWORD given = 0;
  while (e->next < e->names.size() && given < *count) {
    const std::string& name = e->names[e->next];
    // Records grow up from the start and texts down from the end; they must not meet. With 100
    // bytes and two names "\\a" and "\\b", the first takes bytes 0 to 47 and 96 to 99; the second
    // would need 48 + 48 + 4 = 100, above 96, and waits for the next call.
    if (records_end + sizeof(NETRESOURCEA) + name.size() + 1 > texts_start) break;
    texts_start -= name.size() + 1;
    memcpy(base + texts_start, name.c_str(), name.size() + 1);
    NETRESOURCEA r{};
    r.dwScope = RESOURCE_GLOBALNET;
    r.dwType = RESOURCETYPE_DISK;
    r.dwDisplayType = e->display_type;
    r.dwUsage = e->display_type == RESOURCEDISPLAYTYPE_SERVER ? RESOURCEUSAGE_CONTAINER : RESOURCEUSAGE_CONNECTABLE;
    r.lpRemoteName = base + texts_start;
    memcpy(base + records_end, &r, sizeof r);
    records_end += sizeof r;
    ++given;
    ++e->next;
  }
  // next is still a valid index here, as the check for remaining names came first.
  if (given == 0) {
    *buffer_size = static_cast<DWORD>(sizeof(NETRESOURCEA) + e->names[e->next].size() + 1);
    return ERROR_MORE_DATA;
  }
  *count = given;
  return 0;
}

extern "C" DWORD WNetCloseEnum(HANDLE enumeration) {
  // The kind is checked first, so a handle of another kind is not closed here.
  if (emu_handle_object(enumeration, EMU_HANDLE_NET_ENUM) == nullptr) return ERROR_INVALID_HANDLE;
  CloseHandle(enumeration);
  return 0;
}
