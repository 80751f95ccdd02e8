// LoadLibrary by running mode.
#include "runtime/encoding/language/running_mode.h"
#include "runtime/encoding/os/os_wide_args_internal.h"
#include "runtime/encoding/os/os_wrappers.h"

// Loads a library by its narrow name; a name that cannot be converted gives null, like a failed
// load.
extern "C" HMODULE btk_LoadLibrary(LPCSTR name) {
  if (btk_running_mode_is_legacy()) return LoadLibraryA(name);
  return btk_os_with_wide(name, static_cast<HMODULE>(nullptr), LoadLibraryW);
}
