// Print utilities for diagnostic output: lists of ints to a file handle or
// into a buffer (formatted text: binding/startup/report/tk_msg.h).
#pragma once
#include <stdint.h>

struct pfa;

#ifdef __cplusplus
extern "C" {
#endif

// "label[1, 2, 3]\n", written piece by piece.
void msg_pfa_print_ints(struct pfa* stream, const char* label, const int32_t* values, int32_t count);
// The label, then "<NULL>\n" for a null array, "<INVALID>\n" for one whose
// elements are not 4 bytes or whose spare capacity is not all zero, else
// the ints as msg_pfa_print_ints prints them.
void msg_pfa_print_xarray(struct pfa* stream, const char* label, const void* array);
// "label[1, 2, 3]" into the destination, which must hold strlen(label) + 3
// + 13 * count bytes (an int and its ", " take at most 13); 0.
int32_t msg_format_ints(char* destination, const char* label, const int32_t* values, int32_t count);

#ifdef __cplusplus
}
#endif
