// The continue, trace and crash hooks an application installs for the
// serious-error report.
#include "binding/startup/report/tk_dbg.h"

namespace {

// Keeps one replaceable callback each for continue, trace and crash events. A setter swaps its
// slot and returns the old hook, so a caller can restore it later; the call functions do nothing
// while their slot is null.
dbg_continue_hook g_continue = nullptr;
dbg_trace_hook g_trace = nullptr;
dbg_crash_hook g_crash = nullptr;

template <typename Hook>
Hook replace(Hook* slot, Hook hook) {
  Hook previous = *slot;
  *slot = hook;
  return previous;
}

}  // namespace

extern "C" dbg_continue_hook dbg_set_continue_hook(dbg_continue_hook hook) { return replace(&g_continue, hook); }
extern "C" dbg_trace_hook dbg_set_trace_hook(dbg_trace_hook hook) { return replace(&g_trace, hook); }
extern "C" dbg_crash_hook dbg_set_crash_hook(dbg_crash_hook hook) { return replace(&g_crash, hook); }

extern "C" void dbg_call_continue_hook(const char* first, const char* second) {
  // error_break passes a null second text and its own message unchecked, so a hook must accept
  // null.
  if (g_continue != nullptr) g_continue(first, second);
}

extern "C" void dbg_call_trace_hook(const char* text) {
  if (g_trace != nullptr) g_trace(text);
}

extern "C" void dbg_call_crash_hook(const char16_t* text, char kind) {
  if (g_crash != nullptr) g_crash(text, kind);
}
