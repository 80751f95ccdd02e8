// The traceback log's name and the auto-traceback flag. The names are
// memory-manager blocks owned here; the last ones go when the program or
// the module ends.
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "binding/startup/report_state/dbg_traceback.h"
#include "binding/startup/services/tk_services.h"
#include "runtime/memory/memmgr/memmgr.h"

namespace {

char* g_base = nullptr;   // null: "traceback"
char* g_built = nullptr;  // null: not built since the last set
int32_t g_stamp = 0;
int32_t g_auto_traceback = 0;

// Joins up to four texts into a new block; null without memory.
char* join(const char* a, const char* b, const char* c = "", const char* d = "") {
  size_t n = strlen(a) + strlen(b) + strlen(c) + strlen(d);
  if (n >= UINT32_MAX) return nullptr;
  char* out = static_cast<char*>(memmgr_getmem(static_cast<uint32_t>(n + 1)));
  if (out == nullptr) return nullptr;
  out[0] = '\0';
  strcat(strcat(strcat(strcat(out, a), b), c), d);
  return out;
}

void drop(char** p) {
  if (*p != nullptr) memmgr_freemem(*p);
  *p = nullptr;
}

char* build() {
  if (const char* option = tk_getenv("ZIV_TRACELOG_OPT")) g_stamp = atoi(option);
  const char* base = g_base != nullptr ? g_base : "traceback";
  if (g_stamp != 1) return join(base, ".log");
  char stamp[15] = "";
  time_t now = time(nullptr);
  struct tm local;
  if (localtime_r(&now, &local) != nullptr) strftime(stamp, sizeof stamp, "%y_%m_%d_%H_%M", &local);
  return join(base, "_", stamp, ".log");
}

struct Release {
  ~Release() {
    drop(&g_base);
    drop(&g_built);
  }
} g_release;

}  // namespace

extern "C" void traceback_name_set(const char* name, int32_t option) {
  if (option == 1) g_stamp = 1;
  if (name != nullptr) {
    char* base = join("traceback_", name);
    if (base != nullptr) {
      drop(&g_base);
      g_base = base;
    }
  }
  drop(&g_built);
}

extern "C" const char* traceback_name_get(void) {
  if (g_built == nullptr) g_built = build();
  return g_built != nullptr ? g_built : "traceback.log";
}

extern "C" int32_t set_auto_traceback_flag(int32_t on) {
  int32_t previous = g_auto_traceback;
  g_auto_traceback = on;
  return previous;
}

extern "C" int32_t get_auto_traceback_flag(void) {
  if (g_auto_traceback == 0 && tk_getenv("ALLOW_CRASH") != nullptr) {
    g_auto_traceback = 1;
    tk_console_printf("Allowing Crash: get_auto_traceback_flag()\n");
  }
  return g_auto_traceback;
}
