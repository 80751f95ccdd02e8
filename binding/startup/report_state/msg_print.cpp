// Print utilities for diagnostic output: lists of ints to a file handle or
// into a buffer.
#include <stdio.h>
#include <string.h>

#include "binding/startup/report/tk_msg.h"
#include "binding/startup/report_state/msg_print.h"
#include "runtime/memory/xarray/xarray.h"

// Prints int lists in one bracketed form, to a handle or into a caller's buffer. The xarray
// printer checks its array first and then hands the elements to the plain list printer. Null
// values or a count below 1 give "[]", and a null label prints as nothing.
extern "C" void msg_pfa_print_ints(struct pfa* stream, const char* label, const int32_t* values, int32_t count) {
  msg_pfa_printf(stream, "%s[", label != nullptr ? label : "");
  for (int32_t i = 0; values != nullptr && i < count; ++i) msg_pfa_printf(stream, "%s%d", i > 0 ? ", " : "", values[i]);
  msg_pfa_printf(stream, "]\n");
}

extern "C" void msg_pfa_print_xarray(struct pfa* stream, const char* label, const void* array) {
  msg_pfa_printf(stream, "%s", label != nullptr ? label : "");
  int32_t elem_size = 0;
  if (array != nullptr) xar_params(&array, &elem_size, nullptr, nullptr, nullptr);
  // The label is already out, so each branch only finishes the line.
  if (array == nullptr)
    msg_pfa_printf(stream, "%s\n", "<NULL>");
  else if (xar_check_clean_tail(&array) != 0 || elem_size != 4)
    msg_pfa_printf(stream, "%s\n", "<INVALID>");
  else
    msg_pfa_print_ints(stream, "", static_cast<const int32_t*>(array), xar_count(&array));
}

extern "C" int32_t msg_format_ints(char* destination, const char* label, const int32_t* values, int32_t count) {
  if (destination == nullptr) return 0;
  char* out = destination;
  // sprintf returns the length without the NUL, so each piece starts on the previous terminator
  // and overwrites it.
  out += sprintf(out, "%s[", label != nullptr ? label : "");
  for (int32_t i = 0; values != nullptr && i < count; ++i) out += sprintf(out, "%s%d", i > 0 ? ", " : "", values[i]);
  strcpy(out, "]");
  return 0;
}
