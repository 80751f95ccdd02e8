// Thread-local storage over pthread keys. The index is the key itself; a
// table of allocated keys lets a stale or made-up index be refused instead
// of reaching pthread_getspecific, whose behaviour for such keys is
// undefined.
#include <limits.h>
#include <pthread.h>

#include "emu/win32/core/kernel.h"
#include "emu/win32/core/lasterror.h"

// Hands out per-thread slots whose validity is kept in one shared table of flags. Allocating and
// freeing change that table under the lock, while getting and setting a value check the flag with
// an atomic load alone. Failures are reported through the last error.
static pthread_mutex_t g_keys_lock = PTHREAD_MUTEX_INITIALIZER;
static unsigned char g_allocated[PTHREAD_KEYS_MAX];

static bool is_allocated(DWORD index) {
  if (index >= PTHREAD_KEYS_MAX) return false;
  return __atomic_load_n(&g_allocated[index], __ATOMIC_ACQUIRE) != 0;
}

extern "C" DWORD TlsAlloc(void) {
  pthread_key_t key;
  // No destructor is given, so a value still stored when its thread ends is not freed here.
  if (pthread_key_create(&key, nullptr) != 0) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return TLS_OUT_OF_INDEXES;
  }
  if (key >= PTHREAD_KEYS_MAX) {
    pthread_key_delete(key);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return TLS_OUT_OF_INDEXES;
  }
  pthread_mutex_lock(&g_keys_lock);
  __atomic_store_n(&g_allocated[key], 1, __ATOMIC_RELEASE);
  pthread_mutex_unlock(&g_keys_lock);
  return static_cast<DWORD>(key);
}

extern "C" BOOL TlsFree(DWORD index) {
  pthread_mutex_lock(&g_keys_lock);
  bool ok = is_allocated(index);
  if (ok) {
    // Cleared before the key is deleted, so later lookups are refused; under the lock, just one of
    // two racing frees gets this far.
    __atomic_store_n(&g_allocated[index], 0, __ATOMIC_RELEASE);
    pthread_key_delete(static_cast<pthread_key_t>(index));
  }
  pthread_mutex_unlock(&g_keys_lock);
  if (!ok) SetLastError(ERROR_INVALID_PARAMETER);
  return ok ? TRUE : FALSE;
}

extern "C" LPVOID TlsGetValue(DWORD index) {
  if (!is_allocated(index)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // A slot this thread never set also yields null, so the last error is what tells it from a
  // refused index.
  SetLastError(ERROR_SUCCESS);
  return pthread_getspecific(static_cast<pthread_key_t>(index));
}

extern "C" BOOL TlsSetValue(DWORD index, LPVOID value) {
  if (!is_allocated(index)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (pthread_setspecific(static_cast<pthread_key_t>(index), value) != 0) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  return TRUE;
}
