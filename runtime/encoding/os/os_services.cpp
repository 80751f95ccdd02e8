// The service control manager's calls by running mode: OpenSCManager,
// CreateService, OpenService and StartService with their text converted.
#include "runtime/encoding/language/running_mode.h"
#include "runtime/encoding/os/os_results_internal.h"
#include "runtime/encoding/os/os_wide_args_internal.h"
#include "runtime/encoding/os/os_wrappers.h"
#include "runtime/memory/memmgr/memmgr.h"

// Passes service manager calls to their A forms in legacy mode and otherwise converts their text
// to UTF-16 for the W forms. The first three functions collect the copies in a BtkOsWideArgs,
// check ok() before the call and leave the freeing to its destructor. StartService takes a list of
// the caller's length, so it frees its copies itself.
extern "C" SC_HANDLE btk_OpenSCManager(LPCSTR machine, LPCSTR database, DWORD access) {
  if (btk_running_mode_is_legacy()) return OpenSCManagerA(machine, database, access);
  BtkOsWideArgs args;
  char16_t* wide_machine = args.add(machine);
  char16_t* wide_database = args.add(database);
  return args.ok() ? OpenSCManagerW(wide_machine, wide_database, access) : nullptr;
}

extern "C" SC_HANDLE btk_CreateService(SC_HANDLE manager, LPCSTR name, LPCSTR display_name, DWORD access, DWORD type,
                                       DWORD start, DWORD error_control, LPCSTR binary_path, LPCSTR load_order_group,
                                       LPDWORD tag_id, LPCSTR dependencies, LPCSTR start_name, LPCSTR password) {
  if (btk_running_mode_is_legacy())
    return CreateServiceA(manager, name, display_name, access, type, start, error_control, binary_path,
                          load_order_group, tag_id, dependencies, start_name, password);
  // Seven copies go in here, and kMost leaves room for eight. Past that, keep() frees the copy and
  // clears ok(), so no service would be created.
  BtkOsWideArgs args;
  char16_t* wide_name = args.add(name);
  char16_t* wide_display = args.add(display_name);
  char16_t* wide_binary = args.add(binary_path);
  char16_t* wide_group = args.add(load_order_group);
  // A list of names: each one is converted, not only the first.
  char16_t* wide_dependencies = args.add_list(dependencies);
  char16_t* wide_start_name = args.add(start_name);
  char16_t* wide_password = args.add(password);
  SC_HANDLE service = nullptr;
  if (args.ok())
    service = CreateServiceW(manager, wide_name, wide_display, access, type, start, error_control, wide_binary,
                             wide_group, tag_id, wide_dependencies, wide_start_name, wide_password);
  // Runs whether or not the service was created, and before the destructor frees the copy, which
  // would otherwise leave the wide password in released memory. wipe() accepts the null of a
  // missing password.
  args.wipe(wide_password);
  return service;
}

extern "C" SC_HANDLE btk_OpenService(SC_HANDLE manager, LPCSTR name, DWORD access) {
  if (btk_running_mode_is_legacy()) return OpenServiceA(manager, name, access);
  BtkOsWideArgs args;
  char16_t* wide_name = args.add(name);
  return args.ok() ? OpenServiceW(manager, wide_name, access) : nullptr;
}

extern "C" BOOL btk_StartService(SC_HANDLE service, DWORD argc, LPCSTR* argv) {
  if (btk_running_mode_is_legacy()) return StartServiceA(service, argc, argv);
  if (argc == 0 || argv == nullptr) return StartServiceW(service, 0, nullptr);
  BtkOsBuffer<LPCWSTR> wide(argc);
  if (wide.failed()) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  // Each argument converted (null stays null); a copy that cannot be had
  // fails the call, and those made are freed.
  DWORD made = 0;
  bool ok = true;
  // The count includes the slot of a failed conversion: with argc 3 and a failure at index 1, made
  // ends at 2 and slot 1 holds null.
  for (; made < argc && ok; ++made) {
    char16_t* copy = nullptr;
    ok = btk_os_wide_arg(argv[made], &copy) != 0;
    wide.get()[made] = copy;
  }
  const BOOL started = ok ? StartServiceW(service, argc, wide.get()) : FALSE;
  // The buffer's destructor frees only the array of pointers, so the strings are freed here, once
  // the call has returned.
  for (DWORD i = 0; i < made; ++i) memmgr_freemem(const_cast<char16_t*>(wide.get()[i]));
  return started;
}
