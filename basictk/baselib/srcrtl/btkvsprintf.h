// The printf engines behind every formatted output of the toolkit layer, and
// the entry points built on them.
//
// The grammar is C's with these additions and differences: positional
// arguments (%2$d, %*3$d, %.*4$d); the size prefixes I8, I16, I32, I64, j, t,
// z, w, N, P, U, U8, U16, U32 beside hh, h, l, ll, L, where l means 32 bits
// and w or l before s and c means 16-bit (UTF-16) text; the conversions D, O
// (32-bit d, o), C and S (16-bit character and string), %pf and %pd (a
// narrow path printed with '\' separators); %p always prints "0x" and the
// digits; magnitudes below 1e-30 print as zero; a lone '.' sets no precision.
// Widths and precisions range from 0 to 32767, argument numbers from 1 to
// 1024.
//
// An invalid specification ends the output: what was printed before it
// stays, nothing of the format from there on is written (the literal text
// before it neither), and the result counts what was printed. With
// "BTK_USE_STRICT_PRINTF" set, format errors are reported through
// btk_abort; an argument string that is the destination buffer itself after
// some output is reported always.
#pragma once
#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

#include "basictk/baselib/srcrtl/btk_port.h"

#ifdef __cplusplus
extern "C" {
#endif

// Narrow text into buffer: at most size - 1 bytes and a NUL; a negative
// size means no bound, a size of 0 (or a null buffer) writes nothing.
// Returns the length of the whole text as if it had not been cut.
int32_t btk_vsnprintf(char* buffer, int64_t size, const char* format, va_list va);
int32_t btk_vsprintf(char* buffer, const char* format, va_list va);
int32_t btk_sprintf(char* buffer, const char* format, ...);

// 16-bit text into buffer; size and result count 16-bit units.
int32_t btk_vswprintf(char16_t* buffer, int64_t size, const char16_t* format, va_list va);

// Narrow text through a sink: every piece goes to ops->write, and each call
// ends with one ops->flush (also after an invalid specification). Returns
// the length of the text; the sink's own results are not looked at.
int32_t btk_printf_stream_low(btk_scan_source* record, const btk_sink_ops* ops, const char* format, va_list va);

// To a FILE through its stdio record, flushed at the end of every call.
int32_t btk_vfprintf(FILE* file, const char* format, va_list va);
// To the layer's standard output (port slot 46).
int32_t btk_vprintf(const char* format, va_list va);
int32_t btk_printf(const char* format, ...);

// A 16-bit format converted to narrow text first; the output is narrow.
// -1, printing nothing, when the format cannot be converted.
int32_t btk_vfwprintf(FILE* file, const char16_t* format, va_list va);
int32_t btk_vwprintf(const char16_t* format, va_list va);

// The process-wide buffer of converted 16-bit formats, shared with the
// scanf engine's wide-format entries; unguarded.
extern char* btk_vfwprintf_buffer;
// Converts a 16-bit format into btk_vfwprintf_buffer (grown to 4 bytes a
// unit and a NUL) with the port's wcstombs; the buffer, or null when the
// format is null or cannot be converted or no memory is left.
char* btk_wide_format_to_narrow(const char16_t* format);

// Formats into the next of the calling thread's nine ring buffers. A null
// destination: returns the ring text, valid for the thread's next nine ring
// calls. Otherwise copies into the destination (size > 0: at most size - 1
// bytes and a NUL; size < 0: the whole text; size 0: nothing) and returns
// it. Null when the text could not be built.
char* btk_vsprintf_ring(char* destination, int32_t size, const char* format, va_list va);
// The thread-exit release of a ring: its cell (the ring's address) or null.
void btk_printf_ring_free(void* cell);
// Frees every thread's ring (those of threads that ended included) and the
// thread-local object behind them, at the toolkit's tear-down, when no
// other thread formats; a later ring call makes both again.
void btk_printf_ring_release(void);

// -1 until the first report attempt reads "BTK_USE_STRICT_PRINTF"; then 1
// when the variable is set, 0 when not.
extern int32_t btk_printf_strict;
// Reports "<engine>: <complaint>" through btk_abort when strict mode is on
// or always is non-zero.
void btk_printf_report(const char* engine, const char* complaint, int32_t always);

#ifdef __cplusplus
}
#endif
