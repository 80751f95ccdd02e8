// Querying and controlling the services of the local machine through the
// service control manager. The manager and service handles live in two
// process-wide variables while an operation runs and are closed before it
// returns.
#include "runtime/encoding/os/os_wrappers.h"
#include "runtime/platform/registry/nt_registry.h"

namespace {

SC_HANDLE g_manager = nullptr;
SC_HANDLE g_service = nullptr;

// Opens the manager and the service; false when either does not open
// (whatever opened is closed again).
bool open_both(const char* name, DWORD manager_access, DWORD service_access) {
  g_manager = btk_OpenSCManager(nullptr, nullptr, manager_access);
  if (g_manager == nullptr) return false;
  g_service = name != nullptr ? btk_OpenService(g_manager, name, service_access) : nullptr;
  if (g_service != nullptr) return true;
  CloseServiceHandle(g_manager);
  g_manager = nullptr;
  return false;
}

void close_both() {
  if (g_service != nullptr) CloseServiceHandle(g_service);
  if (g_manager != nullptr) CloseServiceHandle(g_manager);
  g_service = g_manager = nullptr;
}

bool open_all(const char* name) { return open_both(name, SC_MANAGER_ALL_ACCESS, SERVICE_ALL_ACCESS); }

}  // namespace

extern "C" int32_t nt_service_is_running(const char* name) {
  if (!open_both(name, SC_MANAGER_CONNECT, SERVICE_QUERY_STATUS)) return 0;
  SERVICE_STATUS status{};
  const BOOL queried = QueryServiceStatus(g_service, &status);
  close_both();
  return queried && status.dwCurrentState != SERVICE_STOPPED ? 1 : 0;
}

// A manager or service that does not open is a failure, as for the
// other operations: the caller must not take it for a done request.
extern "C" int32_t nt_service_stop(const char* name) {
  if (!open_all(name)) return 0;
  SERVICE_STATUS status{};
  const BOOL stopped = ControlService(g_service, SERVICE_CONTROL_STOP, &status);
  close_both();
  return stopped ? 1 : 0;
}

extern "C" int32_t nt_service_start(const char* name) {
  if (!open_all(name)) return 0;
  const BOOL started = btk_StartService(g_service, 0, nullptr);
  close_both();
  return started ? 1 : 0;
}

extern "C" int32_t nt_service_exists(const char* name) {
  if (!open_all(name)) return 0;
  close_both();
  return 1;
}

extern "C" int32_t nt_service_create(const char* name, const char* program) {
  if (name == nullptr || program == nullptr) return 0;
  g_manager = btk_OpenSCManager(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
  if (g_manager == nullptr) return 0;
  g_service =
      btk_CreateService(g_manager, name, name, SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS, SERVICE_AUTO_START,
                        SERVICE_ERROR_NORMAL, program, nullptr, nullptr, nullptr, nullptr, nullptr);
  const int32_t created = g_service != nullptr ? 1 : 0;
  close_both();
  return created;
}

extern "C" int32_t nt_service_delete(const char* name) {
  if (!open_all(name)) return 0;
  // Stop it and let it report before it goes; either may fail on a
  // service that is not running, which does not keep it.
  SERVICE_STATUS status{};
  ControlService(g_service, SERVICE_CONTROL_STOP, &status);
  ControlService(g_service, SERVICE_CONTROL_INTERROGATE, &status);
  const BOOL deleted = DeleteService(g_service);
  close_both();
  return deleted ? 1 : 0;
}

extern "C" int32_t nt_service_state(const char* name, int32_t* state) {
  if (state != nullptr) *state = 0;
  if (!open_all(name)) return 0;
  SERVICE_STATUS status{};
  const BOOL queried = QueryServiceStatus(g_service, &status);
  close_both();
  if (queried && state != nullptr) *state = static_cast<int32_t>(status.dwCurrentState);
  return queried ? 1 : 0;
}
