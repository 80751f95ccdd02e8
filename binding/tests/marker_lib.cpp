// A stand-in application file for the start-up's version probe: it exports
// the markers it is built with and, when loaded, says so in the
// environment ("QEV_MARKER_LOADED"), so that a test sees whether the probe
// opened it.
#include <stdlib.h>

#define QEV_EXPORT extern "C" __attribute__((visibility("default"), used))

QEV_EXPORT void QEV_MARKER(void) {}
#ifdef QEV_MARKER_2
QEV_EXPORT void QEV_MARKER_2(void) {}
#endif

__attribute__((constructor)) static void say_loaded() { setenv("QEV_MARKER_LOADED", "1", 1); }
