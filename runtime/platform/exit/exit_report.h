// The report at the end of the process.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Once per process: the logger's status and run for the kind's end state
// (1 normal end, 2 another status, 4 crash-out, else panic), with the
// registered files and folders deleted between them.
void pro_exit_report(int32_t kind);

#ifdef __cplusplus
}
#endif
