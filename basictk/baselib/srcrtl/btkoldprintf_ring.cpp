// The per-thread ring of the older formatter: nine slots, each with the
// text of one call and the two work buffers it formats pieces in.
#include <atomic>

#include "basictk/baselib/srcrtl/btkoldprintf.h"
#include "basictk/baselib/srcrtl/btkoldprintf_internal.h"
#include "basictk/baselib/threadlibsrc/threadlib.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/xarray/xarray.h"

namespace {

std::atomic<thrLocalObject*> g_ring_object{nullptr};

thrLocalObject* ring_object() {
  thrLocalObject* object = g_ring_object.load(std::memory_order_acquire);
  if (object != nullptr) return object;
  thr_statics_lock();
  object = g_ring_object.load(std::memory_order_relaxed);
  if (object == nullptr) {
    object = thr_new_local_object();
    g_ring_object.store(object, std::memory_order_release);
  }
  thr_statics_unlock();
  return object;
}

}  // namespace

btk_old_ring* btk_old_ring_of_thread(void) {
  thrLocalObject* object = ring_object();
  if (object == nullptr) return nullptr;
  btk_old_ring** cell = static_cast<btk_old_ring**>(object->Get());
  if (cell == nullptr) {
    cell = static_cast<btk_old_ring**>(memmgr_getmem(sizeof(btk_old_ring*)));
    if (cell == nullptr) return nullptr;
    if (!object->Set(cell)) {
      memmgr_freemem(cell);
      return nullptr;
    }
  }
  if (*cell == nullptr) {
    btk_old_ring* ring = static_cast<btk_old_ring*>(memmgr_getmem(sizeof(btk_old_ring)));
    if (ring == nullptr) return nullptr;
    ring->last = -1;
    *cell = ring;
    thr_add_exit_callback(btk_old_ring_free, cell);
  }
  return *cell;
}

btk_old_slot* btk_old_next_slot(btk_old_ring* ring) {
  ring->last = ring->last + 1 >= BTK_OLD_RING_SLOTS ? 0 : ring->last + 1;
  btk_old_slot* slot = &ring->slots[ring->last];
  if (slot->text == nullptr) {
    slot->text = static_cast<char*>(xar_alloc_global(0, 1, 300));
    slot->wide = static_cast<char*>(xar_alloc_global(500, 1, 500));
    slot->piece = static_cast<char*>(xar_alloc_global(500, 1, 500));
    slot->wide_capacity = 500;
    slot->piece_capacity = 500;
    if (slot->text == nullptr || slot->wide == nullptr || slot->piece == nullptr) return nullptr;
  } else {
    xar_resize(&slot->text, 0);
  }
  return slot;
}

extern "C" int32_t btk_old_ensure_buf(char** cell, int32_t capacity, int64_t needed) {
  if (needed < 0 || needed > xar_max_count(1)) return 0;
  if (*cell == nullptr) {
    *cell = static_cast<char*>(xar_alloc_global((int32_t)needed + 1, 1, 5));
    return *cell != nullptr ? 1 : 0;
  }
  // The recorded capacity is what the slot was made with; the array may
  // hold more from an earlier call, and is then set to exactly what is
  // needed. An array smaller than its record grows too.
  if (capacity < needed + 1 || xar_count(cell) < needed + 1) {
    xar_resize(cell, (int32_t)needed + 1);
    if (xar_count(cell) < needed + 1) return 0;
  }
  return 1;
}

extern "C" void btk_old_ring_free(void* cell) {
  if (cell == nullptr) return;
  btk_old_ring** ring_cell = static_cast<btk_old_ring**>(cell);
  btk_old_ring* ring = *ring_cell;
  if (ring != nullptr) {
    for (btk_old_slot& slot : ring->slots) {
      xar_free(&slot.text);
      xar_free(&slot.wide);
      xar_free(&slot.piece);
    }
    memmgr_freemem(ring);
  }
  memmgr_freemem(cell);
}
