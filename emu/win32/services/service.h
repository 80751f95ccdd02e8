/* The service control manager: an in-process fake. By default it is not
   available: OpenSCManager fails with ERROR_CALL_NOT_IMPLEMENTED, and
   every call on a handle fails with ERROR_INVALID_HANDLE. A test makes it
   available with emu_services_set_available: it then keeps services in
   memory (created, opened, started; nothing runs). From a test's first
   emu_services_reset on, every call of the wide forms is recorded, whether
   it succeeds or not, with its text arguments as UTF-16 (a program that
   never uses the fixture keeps nothing); the narrow forms convert theirs
   from the ANSI code page and are recorded as the wide calls they make.
   All functions are thread-safe. */
#ifndef EMU_WIN32_SERVICE_H
#define EMU_WIN32_SERVICE_H

#include "emu/win32/core/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct emu_sc_handle_tag* SC_HANDLE;

#define SC_MANAGER_CONNECT 0x0001u
#define SC_MANAGER_CREATE_SERVICE 0x0002u
#define SC_MANAGER_ALL_ACCESS 0x000F003Fu
#define SERVICE_START 0x0010u
#define SERVICE_ALL_ACCESS 0x000F01FFu

#define SERVICE_WIN32_OWN_PROCESS 0x00000010u
#define SERVICE_AUTO_START 0x00000002u
#define SERVICE_DEMAND_START 0x00000003u
#define SERVICE_ERROR_NORMAL 0x00000001u

#define ERROR_SERVICE_ALREADY_RUNNING 1056u
#define ERROR_SERVICE_DOES_NOT_EXIST 1060u
#define ERROR_SERVICE_EXISTS 1073u

/* A manager handle (the machine and the database are recorded, not
   checked). */
SC_HANDLE OpenSCManagerA(LPCSTR machine, LPCSTR database, DWORD access);
SC_HANDLE OpenSCManagerW(LPCWSTR machine, LPCWSTR database, DWORD access);

/* A new service of that name (ERROR_SERVICE_EXISTS when there is one;
   names compare without regard to letter case) and a handle to it.
   dependencies is a list: names each ended by a NUL, one more NUL after
   the last. tag_id, when given, receives 0. */
SC_HANDLE CreateServiceA(SC_HANDLE manager, LPCSTR name, LPCSTR display_name, DWORD access, DWORD type, DWORD start,
                         DWORD error_control, LPCSTR binary_path, LPCSTR load_order_group, LPDWORD tag_id,
                         LPCSTR dependencies, LPCSTR start_name, LPCSTR password);
SC_HANDLE CreateServiceW(SC_HANDLE manager, LPCWSTR name, LPCWSTR display_name, DWORD access, DWORD type, DWORD start,
                         DWORD error_control, LPCWSTR binary_path, LPCWSTR load_order_group, LPDWORD tag_id,
                         LPCWSTR dependencies, LPCWSTR start_name, LPCWSTR password);

/* A handle to an existing service; ERROR_SERVICE_DOES_NOT_EXIST when
   there is none of that name. */
SC_HANDLE OpenServiceA(SC_HANDLE manager, LPCSTR name, DWORD access);
SC_HANDLE OpenServiceW(SC_HANDLE manager, LPCWSTR name, DWORD access);

/* Marks the service running; ERROR_SERVICE_ALREADY_RUNNING the second
   time. argv holds argc strings (argc 0: argv may be null). */
BOOL StartServiceA(SC_HANDLE service, DWORD argc, LPCSTR* argv);
BOOL StartServiceW(SC_HANDLE service, DWORD argc, LPCWSTR* argv);

/* Service states, controls and the status record. */
#define SERVICE_STOPPED 1u
#define SERVICE_START_PENDING 2u
#define SERVICE_STOP_PENDING 3u
#define SERVICE_RUNNING 4u
#define SERVICE_CONTINUE_PENDING 5u
#define SERVICE_PAUSE_PENDING 6u
#define SERVICE_PAUSED 7u
#define SERVICE_CONTROL_STOP 1u
#define SERVICE_CONTROL_INTERROGATE 4u
#define SERVICE_ACCEPT_STOP 1u
#define SERVICE_QUERY_STATUS 0x0004u
#define ERROR_INVALID_SERVICE_CONTROL 1052u
#define ERROR_SERVICE_NOT_ACTIVE 1062u
#define ERROR_SERVICE_MARKED_FOR_DELETE 1072u

typedef struct _SERVICE_STATUS {
  DWORD dwServiceType;
  DWORD dwCurrentState;
  DWORD dwControlsAccepted;
  DWORD dwWin32ExitCode;
  DWORD dwServiceSpecificExitCode;
  DWORD dwCheckPoint;
  DWORD dwWaitHint;
} SERVICE_STATUS, *LPSERVICE_STATUS;

/* Stop (1) makes a service that is not stopped stopped; interrogate (4)
   only reports. Either fills status (when given) and fails with
   ERROR_SERVICE_NOT_ACTIVE on a stopped service; other controls give
   ERROR_INVALID_SERVICE_CONTROL. A service deleted since its handle was
   opened gives ERROR_SERVICE_MARKED_FOR_DELETE here and below. */
BOOL ControlService(SC_HANDLE service, DWORD control, LPSERVICE_STATUS status);
/* The service's state: 1 stopped, 4 running after StartService, or what
   emu_services_set_state set. */
BOOL QueryServiceStatus(SC_HANDLE service, LPSERVICE_STATUS status);
/* Removes the service at once: OpenService no longer finds it. */
BOOL DeleteService(SC_HANDLE service);

/* Closes a manager or service handle. */
BOOL CloseServiceHandle(SC_HANDLE handle);

/* Test fixture. */

/* One recorded call: the wide function's name ("StartServiceW" ...), its
   text arguments in their order as UTF-16 (a null one stays null; each
   holds lengths[i] units and a NUL after them; the dependency list holds
   each name with its NUL, without the closing empty name) and its numbers
   (access masks, type, start type, error control; StartService: the
   argument count). Valid until the next reset. */
typedef struct emu_service_call {
  const char* function;
  DWORD string_count;
  const char16_t* const* strings;
  const DWORD* lengths;
  DWORD number_count;
  const DWORD* numbers;
} emu_service_call;

/* Available or not (the default); the services and the record stay.
   Making it available starts the record too. */
void emu_services_set_available(BOOL available);
/* The number of calls recorded, and one of them: FALSE past the last. */
DWORD emu_services_call_count(void);
BOOL emu_services_get_call(DWORD index, emu_service_call* call);
/* Puts an existing service (ASCII name) in a state 1-7 (1 stopped, 2
   start pending, 3 stop pending, 4 running, 5 continue pending, 6 pause
   pending, 7 paused); FALSE for another state or an unknown service. Any
   state but 1 counts as started for StartService. */
BOOL emu_services_set_state(const char* name, DWORD state);
/* Forgets the calls and the services and makes the fake unavailable
   again; handles still open are refused from then on. */
void emu_services_reset(void);

#ifdef __cplusplus
}
#endif

#endif
