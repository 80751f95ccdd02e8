// The console output state and its setters.
#include <string.h>

#include "runtime/platform/console/nt_console_internal.h"
#include "runtime/platform/console/nt_printf.h"

// Holds the redirect switch and target names that the setters change; files are opened later, by
// the first redirected line.
nt_console_state nt_console = {0, {"std.out", nullptr}, {"std.err", nullptr}, {}};

namespace {

// Renaming a target whose stream is already open does not move its output.
void rename_target(nt_redirect_file& target, const char* name) {
  if (name == nullptr) return;
  // A name of 259 or more characters is copied without a terminator.
  strncpy(target.name, name, NT_REDIRECT_NAME_SIZE - 1);
  target.name[NT_REDIRECT_NAME_SIZE - 1] = '\0';
}

}  // namespace

extern "C" void nt_set_redirect(int32_t value) { nt_console.redirect = static_cast<uint32_t>(value); }

extern "C" void nt_redirect_stdout(const char* name) {
  nt_console.redirect = 1;
  rename_target(nt_console.out, name);
}

extern "C" void nt_redirect_stderr(const char* name) {
  nt_console.redirect = 1;
  rename_target(nt_console.err, name);
}
