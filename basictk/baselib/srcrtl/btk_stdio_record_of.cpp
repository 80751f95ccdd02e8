// The record of a FILE in the port's table of stdio records.
#include "basictk/baselib/srcrtl/btk_port.h"
#include "emu/crt/crt_stdio.h"

// The record of a descriptor, or null when the table does not hold it: the
// table has records for -2 to 2047 only, while Linux hands out larger
// descriptors when a process keeps many files open.
static btk_stdio_record* record_of_fd(int32_t fd) {
  if (btk_stdio_table == nullptr || fd < BTK_STDIO_FIRST_FD || fd >= BTK_STDIO_RECORDS + BTK_STDIO_FIRST_FD)
    return nullptr;
  return &btk_stdio_table[fd];
}

extern "C" btk_stdio_record* btk_stdio_record_of(FILE* file) {
  return file != nullptr ? record_of_fd(_fileno(file)) : nullptr;
}
