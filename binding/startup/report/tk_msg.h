// Framed messages of the runtime layers (INFO, an error of a level, FATAL),
// formatted text to a file handle and the names of the status codes.
// Printing and the fatal crash-out stay off until set_debug_output
// (binding/startup/report_state/debug_modes.h) turns them on; until then a
// message is dropped.
#pragma once
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>

struct pfa;

#ifdef __cplusplus
extern "C" {
#endif

enum { MSG_KIND_INFO = 0, MSG_KIND_LEVEL = 1, MSG_KIND_FATAL = 2 };

// The log file's name; empty: messages go to the standard-error pseudo
// file. Written by the platform's msg_set_log_file.
enum { MSG_LOG_NAME_SIZE = 260 };
extern char msg_log_file_name[MSG_LOG_NAME_SIZE];

typedef int32_t (*msg_fatal_veto_fn)(const char* reporting_name);

// A message reads: an empty line, the header line naming the reporter,
// then a tab, the text and a newline. It is written whole, however long,
// to the log file (replaced by the first message of the process, appended
// to afterwards) or, without one or when it cannot be opened, to the
// standard-error pseudo file. A message raised inside another is dropped.
// A FATAL message crashes out afterwards when raising is on and the veto
// hook (if any) answers non-zero.
void msg_report_va(int32_t kind, const char* name, char level, const char* format, va_list va);
void msg_report_info(const char* name, const char* format, ...);
void msg_report_level(const char* name, char level, const char* format, ...);
void msg_report_fatal(const char* name, const char* format, ...);
void msg_set_print_enabled(int32_t on);
void msg_set_fatal_raise(int32_t on);
void msg_set_fatal_veto(msg_fatal_veto_fn hook);

// "PRO_TK_..." for a status code, "" for a code without a name.
const char* pro_tk_error_name(int32_t code);

// Formatted text to the handle (null: the standard-error pseudo file).
void msg_pfa_printf(struct pfa* stream, const char* format, ...);
// Formatted text through the console's output to the FILE (null: the
// layer's standard error); what that write returns.
int32_t msg_fprintf(FILE* stream, const char* format, ...);

// The 1-based position of the lowest set bit, 0 for no bit.
int32_t lowest_set_bit(int32_t value);

#ifdef __cplusplus
}
#endif
