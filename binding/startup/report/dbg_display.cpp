// The host that shows the display: the host part of "DISPLAY", or this
// machine when the variable names none (or the local "unix" display).
#include <string.h>

#include "binding/startup/report/tk_dbg.h"
#include "binding/startup/services/tk_services.h"

namespace {

constexpr size_t kHostNameSize = 256;
char g_display_host[kHostNameSize];

}  // namespace

extern "C" const char* dbg_display_host_name(void) {
  if (const char* display = tk_getenv("DISPLAY")) {
    size_t n = 0;
    while (display[n] != '\0' && display[n] != ':' && n < kHostNameSize - 1) {
      g_display_host[n] = display[n];
      ++n;
    }
    g_display_host[n] = '\0';
    if (n > 0 && strcmp(g_display_host, "unix") != 0) return g_display_host;
  }
  g_display_host[0] = '\0';
  tk_local_host_name(g_display_host, static_cast<int32_t>(kHostNameSize));
  return g_display_host;
}
