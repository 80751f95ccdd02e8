// The services of the layers above that the base layer calls: console
// output, formatted output to the toolkit's standard output, the port's
// environment lookup and the narrow/wide string conversions. The top of the program installs them in one table
// (runtime/memory/statics), so that the base links nothing above itself.
// Until a table is installed, and for an entry left null, the base falls
// back on the C library: text formatted by vsnprintf onto the console sink,
// getenv, and narrow text taken as UTF-8.
#pragma once
#include <stdarg.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct tk_base_services {
  // The runtime's console output (nt_printf): redirect file, debugger or
  // console sink.
  int32_t (*console_vprintf)(const char* format, va_list va);
  // Formatted output to the toolkit's standard output (the port's printf).
  int32_t (*out_vprintf)(const char* format, va_list va);
  // The port's environment lookup.
  char* (*getenv)(const char* name);
  // Narrow text of the running mode to a new wide memory-manager string and
  // back; null on failure.
  char16_t* (*mbs_to_new_wcs)(const char* text);
  char* (*wcs_to_new_mbs)(const char16_t* text);
} tk_base_services;

// Installs the table (it must outlive every call; null goes back to the
// fallbacks) and returns the one it replaces.
const tk_base_services* tk_base_services_install(const tk_base_services* services);

int32_t tk_console_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
int32_t tk_out_printf(const char* format, ...);
int32_t tk_out_vprintf(const char* format, va_list va);
char* tk_getenv(const char* name);
char16_t* tk_mbs_to_new_wcs(const char* text);
char* tk_wcs_to_new_mbs(const char16_t* text);

#ifdef __cplusplus
}
#endif
