// The reader's memory: the system's grow and size callbacks on
// memory-manager blocks, and the process-wide free list of work areas, so
// that streams one after another reuse one area.
#include "runtime/fileutil/lzw.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/xarray/xarray.h"

namespace {

constexpr uint32_t kWorkSize = 0x100000;

// Areas given back, for one thread at a time.
uint8_t** g_free_work = nullptr;

}  // namespace

extern "C" void* uncompress_grow_output(void* buffer, int32_t new_size, void* /*ctx*/, clump* owner) {
  if (new_size <= 0) return nullptr;
  if (buffer == nullptr) return memmgr_getmem_in_clump(owner, static_cast<uint32_t>(new_size));
  return memmgr_regetmem(buffer, static_cast<uint32_t>(new_size));
}

extern "C" int32_t uncompress_output_size(void* buffer, void* /*ctx*/) {
  return buffer == nullptr ? 0 : memmgr_block_size(buffer);
}

extern "C" int32_t uncompress_free_output(uint8_t** buffer) {
  memmgr_freemem_and_null(reinterpret_cast<void**>(buffer));
  return 0;
}

extern "C" int32_t uncompress_get_work(uint8_t** work) {
  if (work == nullptr) return 1;
  if (xar_count(&g_free_work) > 0) {
    *work = g_free_work[xar_count(&g_free_work) - 1];
    xar_shrink(&g_free_work, 1);
  } else {
    *work = static_cast<uint8_t*>(memmgr_getmem(kWorkSize));
  }
  return 1;
}

extern "C" int32_t uncompress_release_work(uint8_t** work) {
  if (work == nullptr || *work == nullptr) return 1;
  xar_alloc_or_append(&g_free_work, 1, sizeof(uint8_t*), 4, work);
  *work = nullptr;
  return 1;
}
