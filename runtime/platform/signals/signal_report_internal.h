// Inside runtime/platform/signals only (and the platform tests): the report
// of a raise's result that nt_raise_signal_verbose prints.
#pragma once
#include <stdint.h>

// Prints the line for the result of sig_raise and gives the answer of
// nt_raise_signal_verbose for it.
extern "C" int32_t nt_report_raise_result(int32_t signal_number, int32_t result);
