// The built-in module NETAPI32: LoadLibrary gives it a handle of its own
// without the loader, and its two functions answer a server's time of day
// from the local clock moved by the test fixture's offset.
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <time.h>

#include <atomic>
#include <string>

#include "emu/win32/files/path_state.h"
#include "emu/win32/core/lasterror.h"
#include "emu/win32/net/netapi32.h"
#include "emu/win32/net/network.h"
#include "emu/win32/core/utf.h"

namespace {

// Outside the registry's tokens and never an object's address.
const HMODULE kNetapi32 = reinterpret_cast<HMODULE>(static_cast<uintptr_t>(0x7d0000000000));
// Loads not yet matched by a free; the module counts as loaded while this is above zero.
std::atomic<uint32_t> g_refs{0};
// Seconds added to the local clock; may be negative.
std::atomic<int64_t> g_server_offset{0};

bool is_netapi32(const char* name) {
  return strcasecmp(name, "NETAPI32") == 0 || strcasecmp(name, "NETAPI32.DLL") == 0;
}

// The server's directory under the network root: "\\server" or "server".
bool server_exists(const char* server8) {
  while (*server8 == '\\') ++server8;
  // Leading separators are gone by now, so one still present means a share or a trailing
  // separator, and both are refused.
  if (*server8 == '\0' || strchr(server8, '\\') != nullptr) return false;
  char* root = emu_path_state_netroot();
  if (root == nullptr) return false;
  const std::string dir = std::string(root) + "/" + server8;
  free(root);
  struct stat st;
  return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

DWORD NetRemoteTOD(LPCWSTR server, BYTE** buffer) {
  if (buffer == nullptr || server == nullptr) return ERROR_INVALID_PARAMETER;
  char* server8 = emu_utf16_to_utf8_dup(server);
  const bool there = server8 != nullptr && server_exists(server8);
  free(server8);
  if (!there) return ERROR_BAD_NETPATH;
  // calloc because NetApiBufferFree releases the record with free, and because tod_timezone, not
  // set below, must read 0 to go with the UTC fields.
  auto* tod = static_cast<TIME_OF_DAY_INFO*>(calloc(1, sizeof(TIME_OF_DAY_INFO)));
  if (tod == nullptr) return ERROR_NOT_ENOUGH_MEMORY;
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  // The offset is in whole seconds, so the fractions below come straight from the local clock.
  const time_t t = static_cast<time_t>(now.tv_sec + g_server_offset.load());
  struct tm parts;
  gmtime_r(&t, &parts);
  tod->tod_elapsedt = static_cast<DWORD>(t);
  tod->tod_msecs = static_cast<DWORD>(now.tv_nsec / 1000000);
  tod->tod_hours = static_cast<DWORD>(parts.tm_hour);
  tod->tod_mins = static_cast<DWORD>(parts.tm_min);
  tod->tod_secs = static_cast<DWORD>(parts.tm_sec);
  // The same fraction as tod_msecs in coarser units: 987654321 ns gives 987 milliseconds and 98
  // hundredths.
  tod->tod_hunds = static_cast<DWORD>(now.tv_nsec / 10000000);
  tod->tod_tinterval = 310;
  tod->tod_day = static_cast<DWORD>(parts.tm_mday);
  // gmtime_r counts months from 0 and years from 1900, so March 2024 arrives as 2 and 124 and
  // leaves as 3 and 2024.
  tod->tod_month = static_cast<DWORD>(parts.tm_mon + 1);
  tod->tod_year = static_cast<DWORD>(parts.tm_year + 1900);
  tod->tod_weekday = static_cast<DWORD>(parts.tm_wday);
  *buffer = reinterpret_cast<BYTE*>(tod);
  return 0;
}

DWORD NetApiBufferFree(LPVOID buffer) {
  free(buffer);
  return 0;
}

}  // namespace

extern "C" HMODULE emu_builtin_load(const char* name) {
  if (!is_netapi32(name)) return nullptr;
  ++g_refs;
  SetLastError(ERROR_SUCCESS);
  return kNetapi32;
}

// Adds no reference. A null result with *known TRUE means a built-in module that is not loaded,
// which the caller can tell from a name that is not built in.
extern "C" HMODULE emu_builtin_handle(const char* name, BOOL* known) {
  *known = is_netapi32(name);
  return *known && g_refs.load() > 0 ? kNetapi32 : nullptr;
}

extern "C" BOOL emu_builtin_owns(HMODULE h) { return h == kNetapi32; }

extern "C" FARPROC emu_builtin_proc(HMODULE h, const char* name) {
  if (h != kNetapi32 || g_refs.load() == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // As with GetProcAddress, a value below 0x10000 is an ordinal and not a pointer. Comparing it as
  // text would read an invalid address, so ordinals go straight to ERROR_PROC_NOT_FOUND.
  if (reinterpret_cast<uintptr_t>(name) >= 0x10000) {
    if (strcmp(name, "NetRemoteTOD") == 0) return reinterpret_cast<FARPROC>(&NetRemoteTOD);
    if (strcmp(name, "NetApiBufferFree") == 0) return reinterpret_cast<FARPROC>(&NetApiBufferFree);
  }
  SetLastError(ERROR_PROC_NOT_FOUND);
  return nullptr;
}

extern "C" BOOL emu_builtin_free(HMODULE h) {
  uint32_t refs = g_refs.load();
  while (refs > 0 && !g_refs.compare_exchange_weak(refs, refs - 1)) {
  }
  if (h != kNetapi32 || refs == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

// Replaces the earlier offset instead of adding to it, and applies from the next NetRemoteTOD
// call; records already handed out keep their time.
extern "C" void emu_net_set_server_offset(int64_t seconds) { g_server_offset = seconds; }
