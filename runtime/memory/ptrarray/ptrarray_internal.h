// Shared by the pointer- and record-array operations. Not for use outside
// runtime/memory.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// A bad argument to a pointer- or record-array operation. Such reports are
// FATAL messages of the message core, which are switched off at load, so the
// operation simply returns without effect; this is the one place where the
// report joins the message core.
void xar_bad_argument(const char* name, const char* format, ...) __attribute__((format(printf, 2, 3)));

#ifdef __cplusplus
}
#endif
