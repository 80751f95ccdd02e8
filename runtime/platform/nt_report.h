// What the platform gives the message core of the toolkit: the two hooks
// around a message report and the name of its log file.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Empty: the message core calls them before and after it reports.
void nt_report_begin(void);
void nt_report_end(void);
// The message core's log file (msg_log_file_name): a null or empty name,
// or one that does not fit its 260 bytes, leaves no log file, and messages
// go to the standard-error pseudo file.
void msg_set_log_file(const char* name);
// The same function as msg_set_log_file under its other name.
void msg_set_log_name(const char* name);

#ifdef __cplusplus
}
#endif
