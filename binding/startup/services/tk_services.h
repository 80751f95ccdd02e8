// The services of the layers above that the base layer calls: console
// output, formatted output to the toolkit's standard output, the port's
// environment lookup, the narrow/wide string conversions, the printf and
// scanf engines, the platform's exit path and the message core's output
// files. The top of the program installs them in one table
// (runtime/memory/statics), so that the base links nothing above itself.
// Until a table is installed, and for an entry left null, the base falls
// back on the C library: text formatted by vsnprintf onto the console sink,
// getenv, and narrow text taken as UTF-8 (runtime/memory/ptrarray/tk_wide_text.h).
// The entries whose work has no fallback (the exit callbacks, the hooks
// around a framed message, the application-name tracking) are called
// through binding/startup/report/tk_service_calls.h, which stops the
// process, naming the entry, without them.
#pragma once
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>

struct pfa;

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
  // The file access layer's reads of a text file by name, for the locale
  // table's resource file: open (null when it cannot), read a line
  // (pfa_read_line's contract), dispose. Without them no file opens.
  struct pfa* (*pfa_open_name)(const char* name, const char* mode, int32_t version_mode);
  int32_t (*pfa_read_line)(struct pfa* file, int32_t n, int32_t* count, char* buf);
  int32_t (*pfa_dispose)(struct pfa** file);
  // Formatting and scanning with the toolkit's engines: btk_vsnprintf (at
  // most size - 1 bytes and a NUL; the length of the whole text) and
  // btk_vsscanf; and the port's case-free compare (btk_stricmp).
  int32_t (*vsnprintf)(char* buffer, int64_t size, const char* format, va_list va);
  int32_t (*vsscanf)(const char* text, const char* format, va_list va);
  int32_t (*stricmp)(const char* a, const char* b);
  // The platform's exit path: the exit callbacks of a kind (once per
  // process), the exit with a status (it returns only when an installed
  // exit function does), the signal raise with its report; and the two
  // hooks around a framed message.
  void (*run_exit_callbacks)(int32_t kind);
  void (*exit_with_status)(int32_t status);
  int32_t (*raise_signal_report)(int32_t signal_number);
  void (*report_begin)(void);
  void (*report_end)(void);
  // The message core's output: the standard-error pseudo file of the file
  // access layer and formatted output to a handle; the layer's standard
  // error FILE and the console's formatted output to a FILE.
  struct pfa* (*pfa_stderr)(void);
  int32_t (*pfa_fprintf)(struct pfa* file, const char* format, ...);
  FILE* (*get_stderr)(void);
  int32_t (*fprintf)(FILE* stream, const char* format, ...);
  // This machine's host name (at most length bytes) and the file
  // utilities' quiet flag.
  int32_t (*local_host_name)(char* buffer, int32_t length);
  int32_t (*quiet_flag)(void);
  // The memory tracker's copy of one file to another by name (the file
  // access layer's copy: 0 or its status) and the application-name stack
  // registered as an application tracker.
  int32_t (*copy_file)(const char* source, const char* target);
  void (*app_name_tracking)(void);
  // The file system's test of a file-name character (non-zero for one).
  int32_t (*is_name_char)(char16_t unit);
} tk_base_services;

// Installs the table (it must outlive every call; null goes back to the
// fallbacks) and returns the one it replaces.
const tk_base_services* tk_base_services_install(const tk_base_services* services);
// The installed table, or null.
const tk_base_services* tk_base_services_get(void);

int32_t tk_console_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
int32_t tk_out_printf(const char* format, ...);
int32_t tk_out_vprintf(const char* format, va_list va);
char* tk_getenv(const char* name);
struct pfa* tk_pfa_open_name(const char* name, const char* mode, int32_t version_mode);
int32_t tk_pfa_read_line(struct pfa* file, int32_t n, int32_t* count, char* buf);
int32_t tk_pfa_dispose(struct pfa** file);

// The text formatted with the toolkit's engines: in `small` when it fits
// its small_size bytes, else in a new block (free it with tk_format_free). Null when formatting fails or memory runs
// out. Without the table: vsnprintf.
char* tk_vformat(char* small, int32_t small_size, const char* format, va_list va);
void tk_format_free(char* text, const char* small);
int32_t tk_sscanf(const char* text, const char* format, ...);
// Without the table: emu_process_exit; raise and 1 when it was raised.
void tk_exit_with_status(int32_t status);
int32_t tk_raise_signal_report(int32_t signal_number);
// The standard-error pseudo file, or null (always null without the table).
struct pfa* tk_pfa_stderr(void);
// Writes the text to the handle (pfa_fprintf with "%s"); a null handle, or
// no table, writes it to the console's standard error. The handle's status
// (0 for the console).
int32_t tk_pfa_puts(struct pfa* file, const char* text);
// The layer's standard error FILE (C stderr without the table), and the
// text written to a FILE through the console output (fputs without it).
FILE* tk_get_stderr(void);
int32_t tk_fputs(FILE* stream, const char* text);
// gethostname and 0 without the table.
int32_t tk_local_host_name(char* buffer, int32_t length);
int32_t tk_quiet_flag(void);
// 11 (a failure) without the table.
int32_t tk_copy_file(const char* source, const char* target);

#ifdef __cplusplus
}
#endif
