// CreateEvent, CreateMutex and OpenMutex by running mode: the object's
// name converted.
#include "runtime/encoding/language/running_mode.h"
#include "runtime/encoding/os/os_wide_args_internal.h"
#include "runtime/encoding/os/os_wrappers.h"

// Creates or opens named events and mutexes, with the name passed as it is in legacy mode and as
// UTF-16 otherwise. Null stands for a name that could not be copied, which is also how the W calls
// report failure, so one check by the caller covers both.
extern "C" HANDLE btk_CreateEvent(LPSECURITY_ATTRIBUTES attributes, BOOL manual_reset, BOOL initial_state,
                                  LPCSTR name) {
  if (btk_running_mode_is_legacy()) return CreateEventA(attributes, manual_reset, initial_state, name);
  return btk_os_with_wide(name, static_cast<HANDLE>(nullptr), [&](const char16_t* wide) {
    return CreateEventW(attributes, manual_reset, initial_state, wide);
  });
}

extern "C" HANDLE btk_CreateMutex(LPSECURITY_ATTRIBUTES attributes, BOOL initial_owner, LPCSTR name) {
  if (btk_running_mode_is_legacy()) return CreateMutexA(attributes, initial_owner, name);
  // A lost name would make a mutex of this process alone.
  return btk_os_with_wide(name, static_cast<HANDLE>(nullptr),
                          [&](const char16_t* wide) { return CreateMutexW(attributes, initial_owner, wide); });
}

// Unlike btk_CreateMutex this makes nothing, so a null result can mean that no mutex has the name
// as well as that the name was not copied.
extern "C" HANDLE btk_OpenMutex(DWORD access, BOOL inherit, LPCSTR name) {
  if (btk_running_mode_is_legacy()) return OpenMutexA(access, inherit, name);
  return btk_os_with_wide(name, static_cast<HANDLE>(nullptr),
                          [&](const char16_t* wide) { return OpenMutexW(access, inherit, wide); });
}
