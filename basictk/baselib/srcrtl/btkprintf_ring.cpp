// The per-thread ring of nine growable buffers behind formatted text that
// has no caller buffer: each call formats into the next buffer, so a text
// stays valid for the thread's next nine ring calls.
#include <string.h>

#include "basictk/baselib/srcrtl/btkvsprintf.h"
#include "basictk/baselib/threadlibsrc/threadlib.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/xarray/xarray.h"

namespace {

enum { kRingSize = 9, kGrowth = 300 };

struct btk_printf_ring {
  char* cells[kRingSize];  // byte xarrays, null until first used
  int32_t index;           // the cell used last; -1 at creation
};
static_assert(sizeof(btk_printf_ring) == 80, "nine cells and the index");

thrLocalObject* volatile g_ring_local = nullptr;

// Every thread's ring cell, so that the tear-down frees the rings of
// threads that ended too: no thread exit runs a callback here, and once the
// thread-local object is gone nothing else reaches them. Guarded by the
// statics lock.
struct RingCellNode {
  btk_printf_ring** cell;
  RingCellNode* next;
};
RingCellNode* g_ring_cells = nullptr;

// Notes the cell in the list; false without memory.
bool remember_cell(btk_printf_ring** cell) {
  RingCellNode* node = static_cast<RingCellNode*>(memmgr_getmem(sizeof(RingCellNode)));
  if (node == nullptr) return false;
  thr_statics_lock();
  *node = RingCellNode{cell, g_ring_cells};
  g_ring_cells = node;
  thr_statics_unlock();
  return true;
}

thrLocalObject* ring_local() {
  if (g_ring_local == nullptr) {
    thr_statics_lock();
    if (g_ring_local == nullptr) g_ring_local = thr_new_local_object();
    thr_statics_unlock();
  }
  return g_ring_local;
}

// The calling thread's ring, made at its first use; null without memory.
btk_printf_ring* thread_ring() {
  thrLocalObject* local = ring_local();
  if (local == nullptr) return nullptr;
  btk_printf_ring** cell = static_cast<btk_printf_ring**>(local->Get());
  if (cell == nullptr) {
    cell = static_cast<btk_printf_ring**>(memmgr_getmem(sizeof(btk_printf_ring*)));
    if (cell == nullptr) return nullptr;
    *cell = nullptr;
    if (!remember_cell(cell)) {
      memmgr_freemem(cell);
      return nullptr;
    }
    if (!local->Set(cell)) return nullptr;  // the list frees the cell
  }
  if (*cell == nullptr) {
    btk_printf_ring* ring = static_cast<btk_printf_ring*>(memmgr_getmem(sizeof(btk_printf_ring)));
    if (ring == nullptr) return nullptr;
    memset(ring, 0, sizeof *ring);
    ring->index = -1;
    *cell = ring;
    thr_add_exit_callback(btk_printf_ring_free, cell);
  }
  return *cell;
}

}  // namespace

extern "C" void btk_printf_ring_free(void* cell) {
  if (cell == nullptr) return;
  btk_printf_ring** slot = static_cast<btk_printf_ring**>(cell);
  btk_printf_ring* ring = *slot;
  if (ring != nullptr) {
    for (char*& text : ring->cells) xar_free(&text);
    memmgr_freemem_and_null(reinterpret_cast<void**>(slot));
  }
  memmgr_freemem(cell);
}

extern "C" char* btk_vsprintf_ring(char* destination, int32_t size, const char* format, va_list va) {
  btk_printf_ring* ring = thread_ring();
  if (ring == nullptr) return nullptr;
  ring->index = ring->index + 1 >= kRingSize ? 0 : ring->index + 1;
  char** cell = &ring->cells[ring->index];
  if (*cell == nullptr)
    *cell = static_cast<char*>(xar_alloc_global(0, 1, kGrowth));
  else
    xar_resize(cell, 0);

  btk_scan_source record = {cell, nullptr, nullptr, nullptr};
  btk_printf_stream_low(&record, &btk_growstr_ops, format, va);
  char* text = *cell;
  if (text == nullptr || destination == nullptr) return text;
  if (size > 0) {
    strncpy(destination, text, (size_t)size - 1);
    destination[size - 1] = '\0';
  } else if (size < 0) {
    strcpy(destination, text);
  }
  return destination;
}

extern "C" void btk_printf_ring_release(void) {
  thrLocalObject* local = g_ring_local;
  if (local == nullptr) return;
  thr_statics_lock();
  RingCellNode* node = g_ring_cells;
  g_ring_cells = nullptr;
  thr_statics_unlock();
  while (node != nullptr) {
    RingCellNode* next = node->next;
    btk_printf_ring_free(node->cell);
    memmgr_freemem(node);
    node = next;
  }
  local->Set(nullptr);
  g_ring_local = nullptr;
  delete local;
}
