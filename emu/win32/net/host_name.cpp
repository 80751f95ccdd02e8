// gethostname of Windows Sockets over the system's host name, and the test
// fixture that stands another name in for it.
#include <pthread.h>
#include <string.h>
#include <unistd.h>

#include "emu/win32/net/local_host.h"
#include "emu/win32/net/winsock.h"

namespace {

pthread_mutex_t g_lock = PTHREAD_MUTEX_INITIALIZER;
char g_fixture_name[EMU_HOST_NAME_MAX + 1];  // empty: the system's name holds

}  // namespace

extern "C" BOOL emu_local_host_name(char* out, BOOL* from_fixture) {
  pthread_mutex_lock(&g_lock);
  const bool fixed = g_fixture_name[0] != '\0';
  if (fixed) memcpy(out, g_fixture_name, sizeof g_fixture_name);
  pthread_mutex_unlock(&g_lock);
  *from_fixture = fixed ? TRUE : FALSE;
  if (fixed) return TRUE;
  // glibc cuts a longer name without saying so in every version; the last
  // byte kept zero tells a cut name apart.
  out[EMU_HOST_NAME_MAX] = '\0';
  if (gethostname(out, EMU_HOST_NAME_MAX + 1) != 0 || out[EMU_HOST_NAME_MAX] != '\0') return FALSE;
  return TRUE;
}

extern "C" int emu_gethostname(char* name, int namelen) {
  char local[EMU_HOST_NAME_MAX + 1];
  BOOL from_fixture = FALSE;
  if (name == nullptr || namelen <= 0) {
    WSASetLastError(WSAEFAULT);
    return SOCKET_ERROR;
  }
  if (!emu_local_host_name(local, &from_fixture)) {
    WSASetLastError(WSAENETDOWN);
    return SOCKET_ERROR;
  }
  const size_t length = strlen(local);
  if (length >= static_cast<size_t>(namelen)) {
    WSASetLastError(WSAEFAULT);
    return SOCKET_ERROR;
  }
  memcpy(name, local, length + 1);
  return 0;
}

extern "C" DWORD emu_set_host_name(const char* name) {
  if (name != nullptr && (name[0] == '\0' || strlen(name) > EMU_HOST_NAME_MAX)) return ERROR_INVALID_PARAMETER;
  pthread_mutex_lock(&g_lock);
  if (name == nullptr)
    g_fixture_name[0] = '\0';
  else
    strcpy(g_fixture_name, name);
  pthread_mutex_unlock(&g_lock);
  return ERROR_SUCCESS;
}
