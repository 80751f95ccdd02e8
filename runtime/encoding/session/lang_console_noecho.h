// One line of the console read without echo.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// The console's next line, read without echo into output, which holds
// BTK_NOECHO_LINE_UNITS units (the form with a size reads at most size - 1
// units and a terminator). The output, or null when the console mode cannot
// be read or changed (the mode is restored on every way out) or nothing was
// read.
#define BTK_NOECHO_LINE_UNITS 260
char16_t* btk_read_console_line_noecho(char16_t* output);
char16_t* btk_read_console_line_noecho_n(char16_t* output, int32_t size);

#ifdef __cplusplus
}
#endif
