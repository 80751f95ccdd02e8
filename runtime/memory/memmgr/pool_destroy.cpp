// Gives back a pool whole: its pages, its spare page, its lock and its
// record. Empty default-size pages have gone to the clump's page cache
// already and stay there.
#include "runtime/memory/memmgr/memmgr_internal.h"
#include "runtime/memory/memmgr/pool.h"

extern "C" void pool_destroy(pool* p) {
  if (p == nullptr) return;
  for (pool_page* page = p->first_page; page != nullptr;) {
    pool_page* next = page->next;
    memmgr_freemem(page);
    page = next;
  }
  memmgr_freemem(p->spare_page);
  if (p->lock != nullptr) thr_delete_object(p->lock);
  memmgr_freemem(p);
}

extern "C" int32_t pool_in_use(const pool* p) {
  if (p == nullptr) return 0;
  for (const pool_page* page = p->first_page; page != nullptr; page = page->next)
    if (page->used != 0) return 1;
  return 0;
}
