// Windows Sockets start-up as a count of users over the system's sockets.
#include <atomic>
#include <string.h>

#include "emu/win32/core/lasterror.h"
#include "emu/win32/net/winsock.h"

namespace {

// Successful WSAStartup calls not yet matched by a WSACleanup; it never drops below zero.
std::atomic<int32_t> g_users{0};

// Failures a test has asked of the next start-up or clean-up.
std::atomic<int32_t> g_startup_failure{0};
std::atomic<int32_t> g_cleanup_failure{0};

}  // namespace

extern "C" int WSAStartup(WORD version_requested, LPWSADATA data) {
  // Reading the armed failure and disarming it is one atomic step, so a single call gets it,
  // before any argument is looked at.
  if (const int32_t failure = g_startup_failure.exchange(0); failure != 0) return failure;
  const BYTE major = static_cast<BYTE>(version_requested & 0xFF);
  const BYTE minor = static_cast<BYTE>(version_requested >> 8);
  if (major < 1) return WSAVERNOTSUPPORTED;
  if (data == nullptr) return WSAEINVAL;
  memset(data, 0, sizeof *data);
  // The major version is the low byte: 0x0102 asks for 2.1 and is granted as it stands, while
  // 0x0003, version 3.0, is lowered to 2.2.
  data->wVersion = major > 2 || (major == 2 && minor > 2) ? MAKEWORD(2, 2) : version_requested;
  data->wHighVersion = MAKEWORD(2, 2);
  strcpy(data->szDescription, "WinSock 2.0");
  strcpy(data->szSystemStatus, "Running");
  g_users.fetch_add(1);
  return 0;
}

extern "C" int WSACleanup(void) {
  if (const int32_t failure = g_cleanup_failure.exchange(0); failure != 0) {
    WSASetLastError(failure);
    return SOCKET_ERROR;
  }
  // A plain decrement could go below zero when two threads release the last user together. A
  // failed exchange reloads users, so zero is tested again before each try.
  int32_t users = g_users.load();
  do {
    if (users == 0) {
      WSASetLastError(WSANOTINITIALISED);
      return SOCKET_ERROR;
    }
  } while (!g_users.compare_exchange_weak(users, users - 1));
  return 0;
}

extern "C" int WSAGetLastError(void) { return static_cast<int>(GetLastError()); }

extern "C" void WSASetLastError(int error) { SetLastError(static_cast<DWORD>(error)); }

extern "C" void emu_wsa_fail_next_startup(int32_t error) { g_startup_failure.store(error); }

extern "C" void emu_wsa_fail_next_cleanup(int32_t error) { g_cleanup_failure.store(error); }
