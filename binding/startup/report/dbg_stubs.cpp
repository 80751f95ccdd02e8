// Three entries kept for applications that call them; they do nothing of
// their own.
#include "binding/startup/report/tk_dbg.h"

extern "C" void dbg_get_zero_pair(int32_t* first, int32_t* second) {
  if (first != nullptr) *first = 0;
  if (second != nullptr) *second = 0;
}

extern "C" const char* dbg_empty_text(void) { return ""; }

extern "C" void dbg_do_nothing(void) {}
