// The base layer's calls upwards, through the table the top installs.
#include "binding/startup/services/tk_services.h"

#include <stdio.h>
#include <stdlib.h>

#include "emu/win32/console/console.h"

namespace {

const tk_base_services* g_services = nullptr;

// Before any table is installed: the text, cut to fit, onto the console sink.
int32_t fallback_vprintf(const char* format, va_list va) {
  char text[1024];
  int n = vsnprintf(text, sizeof text, format, va);
  if (n < 0) return -1;
  size_t length = static_cast<size_t>(n) < sizeof text ? static_cast<size_t>(n) : sizeof text - 1;
  return emu_console_write(EMU_CONSOLE_STDOUT, text, length) < 0 ? -1 : static_cast<int32_t>(length);
}

}  // namespace

extern "C" const tk_base_services* tk_base_services_install(const tk_base_services* services) {
  const tk_base_services* previous = g_services;
  g_services = services;
  return previous;
}

extern "C" const tk_base_services* tk_base_services_get(void) { return g_services; }

extern "C" int32_t tk_console_printf(const char* format, ...) {
  va_list va;
  va_start(va, format);
  int32_t n = g_services != nullptr && g_services->console_vprintf != nullptr ? g_services->console_vprintf(format, va)
                                                                              : fallback_vprintf(format, va);
  va_end(va);
  return n;
}

extern "C" int32_t tk_out_vprintf(const char* format, va_list va) {
  return g_services != nullptr && g_services->out_vprintf != nullptr ? g_services->out_vprintf(format, va)
                                                                     : fallback_vprintf(format, va);
}

extern "C" int32_t tk_out_printf(const char* format, ...) {
  va_list va;
  va_start(va, format);
  int32_t n = tk_out_vprintf(format, va);
  va_end(va);
  return n;
}

extern "C" char* tk_getenv(const char* name) {
  return g_services != nullptr && g_services->getenv != nullptr ? g_services->getenv(name) : getenv(name);
}

// Without the file access layer nothing opens; a handle can then only be one
// the layer made, so reading and disposing go to the layer or refuse it.
extern "C" struct pfa* tk_pfa_open_name(const char* name, const char* mode, int32_t version_mode) {
  return g_services != nullptr && g_services->pfa_open_name != nullptr
             ? g_services->pfa_open_name(name, mode, version_mode)
             : nullptr;
}

extern "C" int32_t tk_pfa_read_line(struct pfa* file, int32_t n, int32_t* count, char* buf) {
  if (count != nullptr) *count = 0;
  return g_services != nullptr && g_services->pfa_read_line != nullptr ? g_services->pfa_read_line(file, n, count, buf)
                                                                       : 11;
}

extern "C" int32_t tk_pfa_dispose(struct pfa** file) {
  return g_services != nullptr && g_services->pfa_dispose != nullptr ? g_services->pfa_dispose(file) : 11;
}
