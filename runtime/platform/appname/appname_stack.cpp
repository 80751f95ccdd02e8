// Pushing and popping names, and printing a stack.
#include <string.h>

#include "binding/startup/report/tk_dbg.h"
#include "runtime/fileaccess/streams/pfa_print.h"
#include "runtime/fileaccess/versions/pfa_version.h"
#include "runtime/memory/xarray/xarray.h"
#include "runtime/platform/appname/appname.h"
#include "runtime/platform/appname/appname_internal.h"

namespace {

// Growth step of the stacks.
constexpr int32_t kStackStep = 8;

}  // namespace

// Non-zero makes appname_snapshot return 0 on this thread, so a tracker call made while a stack is
// being changed copies nothing.
thread_local int32_t appname_changing = 0;

// A null or empty name adds no name: it sets the whole current stack aside in saved and starts an
// empty one.
extern "C" void appname_push(clump* c, const char* name) {
  if (!appname_tracking_on()) return;
  const size_t length = name != nullptr ? strlen(name) : 0;
  // Checked before anything is made, so that a refused name leaves no trace.
  if (length + 1 > APPNAME_BLOCK_BYTES) {
    dbg_err_crash_fmt("appname_push", "name of %d bytes longer than a text block of %d", static_cast<int32_t>(length),
                      APPNAME_BLOCK_BYTES);
    return;
  }
  appname_change_scope changing;
  appname_record* r = appname_record_of(c, 1);
  if (r == nullptr) return;
  if (length == 0) {
    if (r->saved == nullptr) r->saved = static_cast<const char***>(xar_alloc(c, 0, sizeof(char**), kStackStep));
    // A null stack is saved too, so that this push still has an entry for its pop. If the append
    // fails, the current stack stays in place.
    if (r->saved == nullptr || xar_append(&r->saved, 1, &r->stack) == nullptr) return;
    r->stack = nullptr;
    return;
  }
  const char* interned = appname_intern(c, r, name, length);
  if (interned == nullptr) return;
  if (r->stack == nullptr) r->stack = static_cast<const char**>(xar_alloc(c, 0, sizeof(char*), kStackStep));
  if (r->stack != nullptr) xar_append(&r->stack, 1, &interned);
}

// Undoes the latest push. After pushing "a", "" and "b", the first pop drops "b", the second
// brings back the stack holding "a", and the third drops "a".
extern "C" void appname_pop(clump* c) {
  if (!appname_tracking_on()) return;
  appname_change_scope changing;
  appname_record* r = appname_record_of(c, 0);
  if (r == nullptr) return;
  if (xar_count(&r->stack) > 0) {
    xar_shrink(&r->stack, 1);
    return;
  }
  const int32_t saved = xar_count(&r->saved);
  if (saved == 0) {
    dbg_err_crash_fmt("appname_pop", "attempt to pop from empty stack");
    return;
  }
  // Read before the shrink gives up the entry; the emptied stack is freed before its pointer is
  // overwritten, or its array would leak.
  const char** previous = r->saved[saved - 1];
  xar_shrink(&r->saved, 1);
  xar_free(&r->stack);
  r->stack = previous;
}

// Returns the record's own array, not a copy, so a later push or pop on the clump can change or
// free it.
extern "C" const char** appname_current_stack(clump* c) {
  if (!appname_tracking_on()) return nullptr;
  appname_record* r = appname_record_of(c, 0);
  return r != nullptr && xar_count(&r->stack) > 0 ? r->stack : nullptr;
}

extern "C" void appname_print_stack(pfa* file, const char** const* stack, void*) {
  if (stack == nullptr) return;
  // Newest name first.
  for (int32_t i = xar_count(stack) - 1; i >= 0; --i) pfa_fprintf(file, "! %s\n", (*stack)[i]);
}

extern "C" void appname_print_current(clump* c) {
  if (!appname_tracking_on()) return;
  appname_record* r = appname_record_of(c != nullptr ? c : memmgr_current_clump(), 0);
  if (r != nullptr) appname_print_stack(pfa_stdout(), &r->stack, nullptr);
}
