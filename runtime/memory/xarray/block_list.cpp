// Block lists: a bump allocator over an xarray of equal-size blocks. Pieces
// are taken from the last block; a piece that does not fit opens a new one.
#include "binding/startup/report/tk_dbg.h"
#include "binding/startup/report/tk_runmode.h"
#include "binding/startup/services/tk_services.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/xarray/block_list.h"
#include "runtime/memory/xarray/xarray.h"

// Hands out pieces by advancing the used count of the last block; space left in earlier blocks is
// not looked at again. The first block_getmem creates the list itself, and block_truncate takes
// bytes back from the last block only. The block size is not stored in the list, so calls on one
// list must pass the same block_size.
#define BLOCK_LIST_DEFAULT 65435u
#define BLOCK_LIST_STEP 10

static block_list_entry* last_entry(block_list_entry** entries) {
  int32_t count = xar_count(entries);
  return count > 0 ? &(*entries)[count - 1] : nullptr;
}

extern "C" void* block_getmem(void* list, uint32_t n, uint32_t block_size, uint32_t reserve) {
  block_list_entry** entries = static_cast<block_list_entry**>(list);
  const uint64_t size = block_size != 0 ? block_size : BLOCK_LIST_DEFAULT;
  // Rounds up to a multiple of 8: n = 13 gives 20, masked to 16.
  const uint64_t piece = ((uint64_t)n + 7u) & ~(uint64_t)7u;
  // The reserve only has to fit behind what is used; used grows by the piece alone, so a later
  // call may take that space.
  const uint64_t need = (uint64_t)reserve + piece;
  if (size < need) {
    tk_console_printf("block_getmem: requested size larger than block!\n");
    if (get_run_mode() != 0) tk_crash_out();
    return nullptr;
  }
  if (*entries == nullptr) {
    *entries =
        static_cast<block_list_entry*>(xar_alloc(nullptr, 0, (int32_t)sizeof(block_list_entry), BLOCK_LIST_STEP));
    if (*entries == nullptr) return nullptr;
  }
  block_list_entry* last = last_entry(entries);
  if (last == nullptr || (uint64_t)last->used + need > size) {
    // The block is obtained before its record, so a failure here cannot leave an entry without a
    // block.
    char* block = static_cast<char*>(memmgr_getmem((uint32_t)size));
    if (block == nullptr) return nullptr;
    last = static_cast<block_list_entry*>(xar_extend(entries, 1));
    if (last == nullptr) {
      memmgr_freemem(block);
      return nullptr;
    }
    last->block = block;
    last->used = 0;
  }
  char* result = last->block + last->used;
  last->used += (int32_t)piece;
  return result;
}

extern "C" void block_truncate(void* list, uint32_t n) {
  block_list_entry* last = last_entry(static_cast<block_list_entry**>(list));
  // n is subtracted as given, without rounding, so undoing a 13-byte piece takes n = 16.
  if (last != nullptr && (uint32_t)last->used >= n) {
    last->used -= (int32_t)n;
    return;
  }
  tk_console_printf("block_truncate: requested size larger than block!\n");
  if (get_run_mode() != 0) tk_crash_out();
}

extern "C" void block_free(void* list) {
  block_list_entry** entries = static_cast<block_list_entry**>(list);
  int32_t count = xar_count(entries);
  for (int32_t i = 0; i < count; i++) {
    memmgr_freemem((*entries)[i].block);
    (*entries)[i].block = nullptr;
    (*entries)[i].used = 0;
  }
  xar_free(entries);
}
