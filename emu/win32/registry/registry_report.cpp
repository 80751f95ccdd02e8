// Telling the user, once per process, that a file of the registry store
// cannot be used. Every call on that hive fails from then on, and callers
// such as the framework's profile drop the error, so without this line the
// settings would be lost unseen. Like an entry in an event log, it goes to
// the standard error whoever called, and only the first time: a damaged
// hive fails every call after it the same way.
#include <stdio.h>

#include <atomic>

#include "emu/win32/registry/registry_internal.h"

namespace {

std::atomic<bool> g_reported{false};

}  // namespace

extern "C" void emu_reg_report_again(void) { g_reported.store(false); }

namespace emu_reg {

void report_unusable(const std::string& file, const std::string& why) {
  if (g_reported.exchange(true)) return;
  const std::string line = "registry: cannot use " + file + ": " + why + "; settings are not kept\n";
  // The whole line in one call: the standard error is not buffered.
  fputs(line.c_str(), stderr);
}

}  // namespace emu_reg
