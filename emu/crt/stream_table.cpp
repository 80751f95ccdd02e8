// The runtime's record of the streams it opened, keyed by FILE address.
#include <errno.h>
#include <pthread.h>
#include <stdint.h>
#include <stdlib.h>

#include "emu/crt/crt_errno.h"
#include "emu/crt/stdio_internal.h"

namespace {

// Hashes FILE addresses into chained buckets guarded by one mutex. An entry from crt_stream_new is
// unknown to lookups until crt_stream_insert links it; crt_stream_take unlinks it and hands it to
// the caller.
constexpr size_t kBuckets = 64;
crt_stream* g_buckets[kBuckets];
pthread_mutex_t g_lock = PTHREAD_MUTEX_INITIALIZER;

// Drops the low four bits, which alignment tends to leave equal: 0x5010 gives 0x501 ^ 0x5 = 0x504,
// bucket 4.
size_t bucket_of(FILE* file) {
  uintptr_t v = reinterpret_cast<uintptr_t>(file);
  return (v >> 4 ^ v >> 12) % kBuckets;
}

// Unlinks the entry of file from its bucket; the caller holds the lock.
crt_stream* unlink_locked(FILE* file) {
  // Holding the address of the incoming pointer lets the bucket head and later entries be unlinked
  // alike.
  crt_stream** link = &g_buckets[bucket_of(file)];
  for (; *link != nullptr; link = &(*link)->next) {
    if ((*link)->file == file) {
      crt_stream* found = *link;
      *link = found->next;
      found->next = nullptr;
      return found;
    }
  }
  return nullptr;
}

}  // namespace

crt_stream* crt_stream_new(uint32_t flags, int32_t fd, pid_t child) {
  crt_stream* entry = static_cast<crt_stream*>(calloc(1, sizeof(crt_stream)));
  if (entry == nullptr) {
    errno = CRT_ENOMEM;
    return nullptr;
  }
  entry->flags = flags;
  entry->fd = fd;
  entry->child = child;
  return entry;
}

void crt_stream_insert(crt_stream* entry, FILE* file) {
  entry->file = file;
  pthread_mutex_lock(&g_lock);
  // A reused FILE address may still have an old entry; removing it keeps one per address.
  crt_stream* stale = unlink_locked(file);
  size_t b = bucket_of(file);
  entry->next = g_buckets[b];
  g_buckets[b] = entry;
  pthread_mutex_unlock(&g_lock);
  free(stale);
}

// The entry stays linked, so the result holds only until it is taken or replaced.
crt_stream* crt_stream_find(FILE* file) {
  pthread_mutex_lock(&g_lock);
  crt_stream* e = g_buckets[bucket_of(file)];
  while (e != nullptr && e->file != file) e = e->next;
  pthread_mutex_unlock(&g_lock);
  return e;
}

crt_stream* crt_stream_take(FILE* file) {
  pthread_mutex_lock(&g_lock);
  crt_stream* e = unlink_locked(file);
  pthread_mutex_unlock(&g_lock);
  return e;
}
