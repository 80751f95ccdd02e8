// Reports of the memory manager and the containers, and the stop that ends
// the process after a misuse report.
#include "binding/startup/services/tk_services.h"
#include "emu/win32/console/exception.h"
#include "runtime/memory/memmgr/memmgr_internal.h"

// Exit status of a stop: an abnormal end, as after abort().
#define MEMMGR_STOP_STATUS 3

extern "C" void memmgr_info(const char* name, const char* format, ...) {
  if (name != nullptr) tk_out_printf("%s: ", name);
  va_list va;
  va_start(va, format);
  tk_out_vprintf(format, va);
  va_end(va);
  tk_out_printf(" (MEMMGR_INFO)\n");
}

extern "C" void memmgr_break(void) {
  if (memmgr_g.break_callback != nullptr) memmgr_g.break_callback();
  emu_process_exit(MEMMGR_STOP_STATUS);
}

extern "C" void memmgr_fatal(const char* name, const char* message) {
  tk_out_printf("%s:  %s\n", name, message);
  memmgr_break();
}

extern "C" void memmgr_message(const char* name, const char* message) { tk_console_printf("%s:  %s\n", name, message); }
