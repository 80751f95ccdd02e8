// The network check: names, services, the old adapter settings and a
// loop-back connection, each failure a bit of the flag word.
#include <stdio.h>
#include <string.h>

#include <atomic>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "emu/win32/net/host_name.h"
#include "emu/win32/net/socket.h"
#include "emu/win32/net/winsock.h"
#include "runtime/encoding/os/os_wrappers.h"
#include "runtime/platform/netcheck/nt_netcheck.h"
#include "runtime/platform/netcheck/nt_netcheck_internal.h"
#include "runtime/platform/os_family.h"

// Each run clears the shared flag word, and every test that fails ORs its bits in and lets the
// next one go on, so one run can gather several failures. Only a failed Winsock start ends it
// early. The host name read first is cut to its short form, then serves the name comparison, the
// optional lookup and the loop-back connection. The bits stay in the word after the return, for
// nt_network_flag_test to query.
extern std::atomic<uint32_t> g_network_flags;

namespace {

constexpr size_t kNameSize = 32;  // host name, computer name, "Bind", gateway

// Only adds bits, so passing 0, as when the names agree, changes nothing.
void set(uint32_t bits) { g_network_flags |= bits; }

bool all_zeros(const char* dotted) {
  for (const char* c = dotted; *c != '\0'; c++)
    if (*c != '.' && *c != '0') return false;
  return true;
}

void check_old_adapter_settings() {
  char bind[kNameSize];
  if (g_netcheck_probes.read_machine_value("SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Linkage", "Bind", bind,
                                           sizeof bind)) {
    char adapter[kNameSize];
    char key[128];
    // A "Bind" value of "\Device\E100" gives the adapter "E100", whose settings are then sought
    // under Services\E100\Parameters\Tcpip.
    if (nt_netcheck_adapter_name(bind, sizeof bind, adapter, sizeof adapter)) {
      const int n = snprintf(key, sizeof key, "SYSTEM\\CurrentControlSet\\Services\\%s\\Parameters\\Tcpip", adapter);
      char gateway[kNameSize];
      // snprintf returns the length the whole key would have had, so 128 or more means it was cut
      // and must not be looked up. The bit is set only for a gateway value that can be read and is
      // empty; an unreadable one sets nothing.
      if (n > 0 && static_cast<size_t>(n) < sizeof key &&
          g_netcheck_probes.read_machine_value(key, "DefaultGateway", gateway, sizeof gateway) && gateway[0] == '\0')
        set(NT_NET_NO_GATEWAY);
    }
  }
  char lana[12];
  if (g_netcheck_probes.read_machine_value("SYSTEM\\CurrentControlSet\\Services\\NetBIOS\\Linkage", "LanaMap", lana,
                                           sizeof lana) &&
      lana[0] != 1)
    set(NT_NET_LANA_MAP);
}

// Listens on any address and connects to the host's first address there.
void check_loopback(const char* host) {
  SOCKET listening = emu_socket(AF_INET, SOCK_STREAM, 0);
  SOCKET caller = INVALID_SOCKET;
  // From here each step runs only if all before it succeeded, and a single test at the end reports
  // the failure.
  bool ok = listening != INVALID_SOCKET;
  SOCKADDR_IN address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  int length = sizeof address;
  ok = ok && emu_bind(listening, reinterpret_cast<SOCKADDR*>(&address), sizeof address) == 0;
  // The bind left the port at 0, so the system picked one; this reads it back into address for the
  // connection below.
  ok = ok && emu_getsockname(listening, reinterpret_cast<SOCKADDR*>(&address), &length) == 0;
  // The backlog lets the connect complete in the queue, so no accept is needed and one thread can
  // play both ends.
  ok = ok && emu_listen(listening, 1) == 0;
  if (ok) caller = emu_socket(AF_INET, SOCK_STREAM, 0);
  ok = ok && caller != INVALID_SOCKET;
  HOSTENT* entry = ok ? emu_gethostbyname(host) : nullptr;
  ok = ok && entry != nullptr && entry->h_addr_list != nullptr && entry->h_addr_list[0] != nullptr;
  if (ok) {
    SOCKADDR_IN target = {};
    target.sin_family = AF_INET;
    // Both fields are in network byte order, so the port is copied without conversion.
    target.sin_port = address.sin_port;
    memcpy(&target.sin_addr, entry->h_addr_list[0], 4);
    ok = emu_connect(caller, reinterpret_cast<SOCKADDR*>(&target), sizeof target) == 0;
  }
  if (!ok) set(NT_NET_LOOPBACK_FAILED);
  // The clean-up goes by the handles, not by ok, since a failure midway can leave one or both
  // sockets open.
  if (caller != INVALID_SOCKET) {
    emu_shutdown(caller, SD_BOTH);
    closesocket(caller);
  }
  if (listening != INVALID_SOCKET) closesocket(listening);
}

}  // namespace

extern "C" int32_t nt_network_check(void) {
  // Only the variable's presence counts; a value of "0" turns the old checks on too.
  const bool old_checks = btk_getenv("OLD_NETWORK_CHECKS") != nullptr;
  g_network_flags = 0;
  WSADATA data;
  if (WSAStartup(0x0101, &data) != 0) {
    set(NT_NET_LOOPBACK_FAILED);
    // Returns without WSACleanup, which must pair only with a successful start.
    return 0;
  }

  char host[kNameSize] = "";
  char computer[kNameSize] = "";
  DWORD computer_size = sizeof computer;
  const bool have_host = emu_gethostname(host, sizeof host) == 0;
  if (!have_host || !btk_GetComputerName(computer, &computer_size)) {
    set(NT_NET_NO_NAME);
  } else {
    // "PC1.example.com" becomes "PC1"; without a dot, strcspn gives the length and the terminator
    // is merely rewritten. The later lookups use this short, lower-cased name.
    host[strcspn(host, ".")] = '\0';
    btk_strlwr(host);
    btk_strlwr(computer);
    set(nt_netcheck_name_flags(host, sizeof host, computer, sizeof computer));
  }

  if (old_checks) {
    HOSTENT* entry = emu_gethostbyname(host);
    if (entry == nullptr || entry->h_addr_list == nullptr || entry->h_addr_list[0] == nullptr) {
      set(NT_NET_HOST_UNRESOLVED);
    } else {
      IN_ADDR first;
      memcpy(&first, entry->h_addr_list[0], 4);
      char dotted[INET_ADDRSTRLEN];
      if (inet_ntop(AF_INET, &first, dotted, sizeof dotted) == nullptr || all_zeros(dotted))
        set(NT_NET_HOST_UNRESOLVED);
    }
  }

  // The service probes run on NT only. Any answer but 1 counts as stopped, and the workstation and
  // server services share one bit.
  if (pro_os_is_not_nt() == 0) {
    if (g_netcheck_probes.service_is_running("LanmanWorkstation") != 1) set(NT_NET_SERVICE_STOPPED);
    if (old_checks) {
      if (g_netcheck_probes.service_is_running("LanmanServer") != 1) set(NT_NET_SERVICE_STOPPED);
      if (g_netcheck_probes.service_is_running("LmHosts") != 1) set(NT_NET_LMHOSTS_STOPPED);
      check_old_adapter_settings();
    }
  }

  // Must come before WSACleanup, as it opens sockets and resolves the name.
  check_loopback(host);
  WSACleanup();
  return g_network_flags == 0 ? 1 : 0;
}
