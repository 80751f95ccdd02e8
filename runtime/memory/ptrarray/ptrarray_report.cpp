// Bad-argument reports of the pointer- and record-array operations.
#include "runtime/memory/ptrarray/ptrarray_internal.h"

extern "C" void xar_bad_argument(const char* name, const char* format, ...) {
  // The message core drops FATAL messages unless debug output is switched
  // on, which nothing in this system does.
  (void)name;
  (void)format;
}
