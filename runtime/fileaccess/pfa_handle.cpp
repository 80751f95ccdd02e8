// Lifecycle of the file handle: allocation, release, reset, copy. Handles
// are plain zero-filled blocks of the memory manager; the slot pool, the
// location registrars and the live-handle table come with the rest of the
// layer.
#include <string.h>

#include "runtime/fileaccess/pfa.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/xarray/xarray.h"

namespace {

// Overwrites attrs and stream without freeing them, so a block in use must go through
// pfa_release_contents first.
void init_fields(pfa* h) {
  h->magic = PFA_MAGIC;
  h->name[0] = '\0';
  memset(h->ranges, 0, sizeof h->ranges);
  h->obj_type = PFA_OBJ_UNKNOWN;
  h->loc_type = PfaStdFilesystem;
  h->version = 0;
  h->attrs = nullptr;
  h->flags = 0;
  h->encoding = PFA_ENC_UNSET;
  h->stream = nullptr;
}

}  // namespace

extern "C" int32_t pfa_is_valid(const pfa* h) { return h != nullptr && h->magic == PFA_MAGIC ? 1 : 0; }

extern "C" int32_t pfa_alloc_pro_file(pfa** out) {
  if (out == nullptr) return PFA_E_NOT_VALID;
  auto* h = static_cast<pfa*>(memmgr_getmem(sizeof(pfa)));
  if (h == nullptr) {
    *out = nullptr;
    return PFA_E_NO_SPACE;
  }
  init_fields(h);
  *out = h;
  return PFA_E_NO_ERROR;
}

// Leaves the block allocated but with magic 0, so pfa_is_valid fails and a second call returns
// PFA_E_NOT_VALID instead of freeing the list again. The stream pointer is not touched.
extern "C" int32_t pfa_release_contents(pfa* h) {
  if (!pfa_is_valid(h)) return PFA_E_NOT_VALID;
  // No key registers free callbacks yet: only the list itself is ours.
  xar_free(&h->attrs);
  h->attrs = nullptr;
  h->magic = 0;
  h->flags = 0;
  return PFA_E_NO_ERROR;
}

extern "C" int32_t pfa_free_pro_file(pfa** p) {
  if (p == nullptr || *p == nullptr) return PFA_E_NOT_VALID;
  pfa* h = *p;
  if (h->magic != PFA_MAGIC) return PFA_E_NOT_VALID;
  // An open handle is refused unchanged; pfa_dispose closes it first.
  if ((h->flags & PFA_FLAG_OPEN) != 0) return PFA_E_NOT_ALLOWED;
  pfa_release_contents(h);
  memmgr_freemem(h);
  *p = nullptr;
  return PFA_E_NO_ERROR;
}

// Null counts as success here, unlike in pfa_free_pro_file. When the close fails, the handle stays
// allocated and *p still points to it.
extern "C" int32_t pfa_dispose(pfa** p) {
  if (p == nullptr || *p == nullptr) return PFA_E_NO_ERROR;
  pfa* h = *p;
  if (h->magic != PFA_MAGIC) return PFA_E_NOT_VALID;
  if ((h->flags & PFA_FLAG_OPEN) != 0) {
    int32_t status = pfa_close(h);
    if (status != PFA_E_NO_ERROR) return status;
  }
  return pfa_free_pro_file(p);
}

extern "C" int32_t pfa_recycle_pro_file(pfa** p) {
  if (p == nullptr) return PFA_E_NOT_VALID;
  if (*p == nullptr) return pfa_alloc_pro_file(p);
  // A block already released has magic 0 and skips straight to init_fields, which makes it valid
  // again at the same address.
  if ((*p)->magic == PFA_MAGIC) pfa_release_contents(*p);
  init_fields(*p);
  return PFA_E_NO_ERROR;
}

extern "C" int32_t pfa_copy_pro_file(const pfa* source, pfa* target) {
  if (!pfa_is_valid(source) || !pfa_is_valid(target)) return PFA_E_NOT_VALID;
  // Must come before the release, which would otherwise wipe the source itself.
  if (source == target) return PFA_E_NO_ERROR;
  pfa_release_contents(target);
  // Restores the magic that the release zeroed, but also brings in the source's stream and attrs
  // pointers, which the next lines drop.
  memcpy(target, source, sizeof(pfa));
  target->flags &= ~(PFA_FLAG_OPEN | PFA_FLAG_STREAM_BORROWED | PFA_FLAG_STREAM_LENT | PFA_FLAG_SUBSTITUTE);
  target->stream = nullptr;
  // Cleared before xar_cpy so that the two handles never share one list, which both would free.
  target->attrs = nullptr;
  if (source->attrs != nullptr) xar_cpy(&source->attrs, &target->attrs);
  return PFA_E_NO_ERROR;
}

extern "C" pfa* pfa_duplicate(const pfa* h) {
  if (!pfa_is_valid(h)) return nullptr;
  pfa* copy = nullptr;
  if (pfa_alloc_pro_file(&copy) != PFA_E_NO_ERROR) return nullptr;
  pfa_copy_pro_file(h, copy);
  return copy;
}
