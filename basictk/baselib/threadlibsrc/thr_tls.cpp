// TLS index holders: a heap DWORD whose value is a TLS index.
#include "basictk/baselib/threadlibsrc/thr_internal.h"
#include "runtime/platform/baselib/btk_malloc.h"

// Keeps a TLS index in heap memory and reaches the calling thread's value through it; with a null
// holder, reads give null and the other calls do nothing.
extern "C" uint32_t* thr_tls_index_new(void) {
  auto* holder = static_cast<uint32_t*>(btk_malloc(sizeof(uint32_t)));
  if (holder == nullptr) return nullptr;
  *holder = TlsAlloc();
  if (*holder == TLS_OUT_OF_INDEXES) {
    btk_free(holder);
    return nullptr;
  }
  return holder;
}

extern "C" void thr_tls_slot_alloc(uint32_t* holder) {
  if (holder != nullptr) *holder = TlsAlloc();
}

// Releases the index only; the holder's memory stays allocated, so ~thrLocalObject calls btk_free
// afterwards.
extern "C" void thr_tls_slot_free(uint32_t* holder) {
  if (holder != nullptr) TlsFree(*holder);
}

extern "C" void* thr_tls_get(uint32_t* holder) { return holder != nullptr ? TlsGetValue(*holder) : nullptr; }

extern "C" void thr_tls_set(uint32_t* holder, void* value) {
  if (holder != nullptr) TlsSetValue(*holder, value);
}
