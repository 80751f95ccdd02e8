// The record of a FILE in the port's table of stdio records.
#include "basictk/baselib/srcrtl/btk_port.h"
#include "emu/crt/crt_stdio.h"

#include <mutex>

btk_stdio_record btk_default_stdio_record;
btk_stdio_record* btk_stdio_table;

namespace {

std::mutex g_fill;
int32_t g_end = BTK_STDIO_FIRST_FD;

// A record still zero is one nobody used: it becomes a copy of the default
// record, its fread entry stored last, so that a reader that sees it set
// sees the whole copy.
void fill_unused(btk_stdio_record* record) {
  std::lock_guard<std::mutex> hold(g_fill);
  if (__atomic_load_n(&record->fread, __ATOMIC_RELAXED) != nullptr) return;
  btk_stdio_record copy = btk_default_stdio_record;
  copy.stream = record->stream;
  auto* const fread = copy.fread;
  copy.fread = nullptr;
  *record = copy;
  __atomic_store_n(&record->fread, fread, __ATOMIC_RELEASE);
  const int32_t fd = static_cast<int32_t>(record - btk_stdio_table);
  if (fd + 1 > __atomic_load_n(&g_end, __ATOMIC_RELAXED)) __atomic_store_n(&g_end, fd + 1, __ATOMIC_RELAXED);
}

// The record of a descriptor, or null when the table does not hold it: the
// table has records for -2 to 2047 only, while Linux hands out larger
// descriptors when a process keeps many files open.
btk_stdio_record* record_of_fd(int32_t fd) {
  if (btk_stdio_table == nullptr || fd < BTK_STDIO_FIRST_FD || fd >= BTK_STDIO_RECORDS + BTK_STDIO_FIRST_FD)
    return nullptr;
  btk_stdio_record* record = &btk_stdio_table[fd];
  if (__atomic_load_n(&record->fread, __ATOMIC_ACQUIRE) == nullptr) fill_unused(record);
  return record;
}

}  // namespace

extern "C" btk_stdio_record* btk_stdio_record_of(FILE* file) {
  return file != nullptr ? record_of_fd(_fileno(file)) : nullptr;
}

extern "C" int32_t btk_stdio_records_end(void) { return __atomic_load_n(&g_end, __ATOMIC_RELAXED); }
