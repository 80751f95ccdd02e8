// Handle table: slots grow on demand and are reused through a free list. A
// handle encodes (generation << 32) | ((slot + 1) << 2), so it is never null,
// never INVALID_HANDLE_VALUE, a multiple of four like Windows handles, and a
// stale handle no longer matches its slot's generation.
#include <pthread.h>
#include <stdlib.h>

#include "emu/win32/core/handle.h"
#include "emu/win32/core/lasterror.h"

namespace {

struct Slot {
  uint32_t generation;  // never 0 once the slot is in use
  int kind;             // 0 while free
  void* object;
  void (*close_fn)(void*);
  DWORD (*reporting_close_fn)(void*);  // instead of close_fn: answers its failure
  uint32_t next_free;                  // slot index + 1, 0 ends the list
};

constexpr uint32_t kMaxSlots = 1u << 29;  // (slot + 1) << 2 fits in 32 bits

pthread_mutex_t g_lock = PTHREAD_MUTEX_INITIALIZER;
Slot* g_slots = nullptr;
uint32_t g_count = 0;     // slots in use or on the free list
uint32_t g_capacity = 0;  // allocated slots
uint32_t g_free = 0;      // head of the free list (index + 1)

HANDLE encode(uint32_t index, uint32_t generation) {
  uint64_t v = (static_cast<uint64_t>(generation) << 32) | (static_cast<uint64_t>(index + 1) << 2);
  return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(v));
}

// Slot of a live handle, or null. Caller holds g_lock.
Slot* find_locked(HANDLE h) {
  uint64_t v = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(h));
  uint32_t low = static_cast<uint32_t>(v);
  uint32_t generation = static_cast<uint32_t>(v >> 32);
  if ((low & 3u) != 0 || low == 0 || generation == 0) return nullptr;
  uint32_t index = (low >> 2) - 1;
  if (index >= g_count) return nullptr;
  Slot* s = &g_slots[index];
  if (s->kind == 0 || s->generation != generation) return nullptr;
  return s;
}

}  // namespace

namespace {

HANDLE alloc(int kind, void* object, void (*close_fn)(void*), DWORD (*reporting_close_fn)(void*)) {
  if (kind <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  pthread_mutex_lock(&g_lock);
  uint32_t index;
  if (g_free != 0) {
    index = g_free - 1;
    g_free = g_slots[index].next_free;
  } else {
    if (g_count == g_capacity) {
      uint32_t cap = g_capacity ? g_capacity * 2 : 64;
      if (cap > kMaxSlots) cap = kMaxSlots;
      Slot* grown = cap > g_capacity ? static_cast<Slot*>(realloc(g_slots, cap * sizeof(Slot))) : nullptr;
      if (grown == nullptr) {
        pthread_mutex_unlock(&g_lock);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
      }
      g_slots = grown;
      g_capacity = cap;
    }
    index = g_count++;
    g_slots[index].generation = 0;
  }
  Slot* s = &g_slots[index];
  s->generation = s->generation + 1 == 0 ? 1 : s->generation + 1;
  s->kind = kind;
  s->object = object;
  s->close_fn = close_fn;
  s->reporting_close_fn = reporting_close_fn;
  s->next_free = 0;
  HANDLE h = encode(index, s->generation);
  pthread_mutex_unlock(&g_lock);
  return h;
}

}  // namespace

extern "C" HANDLE emu_handle_alloc(int kind, void* object, void (*close_fn)(void*)) {
  return alloc(kind, object, close_fn, nullptr);
}

extern "C" HANDLE emu_handle_alloc_reporting(int kind, void* object, DWORD (*close_fn)(void*)) {
  return alloc(kind, object, nullptr, close_fn);
}

extern "C" void* emu_handle_object(HANDLE h, int kind) {
  pthread_mutex_lock(&g_lock);
  Slot* s = find_locked(h);
  void* object = nullptr;
  bool ok = s != nullptr && (kind == EMU_HANDLE_ANY || s->kind == kind);
  if (ok) object = s->object;
  pthread_mutex_unlock(&g_lock);
  if (!ok) SetLastError(ERROR_INVALID_HANDLE);
  return object;
}

extern "C" int emu_handle_kind(HANDLE h) {
  pthread_mutex_lock(&g_lock);
  Slot* s = find_locked(h);
  int kind = s ? s->kind : 0;
  pthread_mutex_unlock(&g_lock);
  if (kind == 0) SetLastError(ERROR_INVALID_HANDLE);
  return kind;
}

extern "C" BOOL CloseHandle(HANDLE h) {
  pthread_mutex_lock(&g_lock);
  Slot* s = find_locked(h);
  if (s == nullptr) {
    pthread_mutex_unlock(&g_lock);
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  void* object = s->object;
  void (*close_fn)(void*) = s->close_fn;
  DWORD (*reporting_close_fn)(void*) = s->reporting_close_fn;
  s->kind = 0;
  s->object = nullptr;
  s->close_fn = nullptr;
  s->reporting_close_fn = nullptr;
  s->next_free = g_free;
  g_free = static_cast<uint32_t>(s - g_slots) + 1;
  pthread_mutex_unlock(&g_lock);
  // Outside the lock: a close function may itself use handles.
  if (close_fn != nullptr) close_fn(object);
  // The handle is gone either way; a close that failed (the last of a
  // file's writes) says so.
  const DWORD error = reporting_close_fn != nullptr ? reporting_close_fn(object) : ERROR_SUCCESS;
  if (error == ERROR_SUCCESS) return TRUE;
  SetLastError(error);
  return FALSE;
}

extern "C" DWORD emu_handle_live_count(void) {
  pthread_mutex_lock(&g_lock);
  DWORD live = 0;
  for (uint32_t i = 0; i < g_count; i++)
    if (g_slots[i].kind != 0) live++;
  pthread_mutex_unlock(&g_lock);
  return live;
}
