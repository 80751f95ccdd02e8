// The platform's exit path: the exit callbacks, the exit with a status
// (the expected exit status of a test harness, an installed exit
// function), and the raise of a signal with its report.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Exit kinds the callbacks receive: 1 a normal end (status 0), 2 another
// status, 3 status 3, 4 a crash-out.
typedef void (*pro_exit_callback)(int32_t kind);
typedef void (*ziv_exit_func)(int32_t status);

// Adds the callback in front of the others: 1, or 0 when the list cannot be
// made (or the callback is null).
int32_t pro_add_exit_callback(pro_exit_callback callback);
// Removes its first occurrence: 1, else 0.
int32_t pro_remove_exit_callback(pro_exit_callback callback);
// Once per process: every callback in list order with the kind (one
// removed before its turn is skipped), then the exit report. A call made
// while they run (a callback that exits) runs the report only.
void pro_run_exit_callbacks(int32_t kind);

// Replaces the exit function (null: none); reports an earlier one that is
// replaced when the run mode is not 0.
void set_ziv_exit_func(ziv_exit_func func);
// Ends the process with the status. When "PRO_EXPECTED_EXIT_STATUS" holds a
// number, prints "Status - expected: %d, actual: %d\n" unless both are 0,
// and a status equal to it becomes 0. An installed exit function is then
// called instead (and ziv_exit returns); else the exit callbacks run with
// the status's kind and the process ends through emu_process_exit.
void ziv_exit(int32_t status);

// The report that ends pro_run_exit_callbacks (pro_exit_report of
// runtime/platform/exit, which works above this folder, installed at load
// by runtime/memory/statics). Without one an exit stops
// (tk_service_missing). 1 while one is installed.
void pro_set_exit_report(pro_exit_callback report);
int32_t pro_exit_report_installed(void);

#ifdef __cplusplus
}
#endif
