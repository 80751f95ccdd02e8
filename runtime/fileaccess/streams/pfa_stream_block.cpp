// The per-open stream block: attaching a new one to a handle, and freeing
// one with the converters and buffers it owns.
#include <string.h>

#include "runtime/encoding/converters/uconverter.h"
#include "runtime/fileaccess/streams/pfa_open.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/memory/memmgr/memmgr.h"

extern "C" void pfa_free_stream(pfa_stream** s) {
  if (s == nullptr || *s == nullptr) return;
  pfa_stream* block = *s;
  btk_uconv_release(&block->native_conv);
  btk_uconv_release(&block->file_conv);
  // The offsets come with the pivot and go with it.
  memmgr_freemem(block->pivot);
  memmgr_freemem(block->offsets);
  memmgr_freemem(block);
  *s = nullptr;
}

extern "C" int32_t pfa_attach_new_stream(pfa* h, pfa_stream** out) {
  if (!pfa_is_valid(h)) return PFA_E_NOT_VALID;
  auto* block = static_cast<pfa_stream*>(memmgr_getmem(sizeof(pfa_stream)));
  if (block == nullptr) return PFA_E_OUT_OF_MEMORY;
  memset(block, 0, sizeof *block);
  block->binary = 1;
  h->stream = block;
  h->flags |= PFA_FLAG_OPEN;
  if (out != nullptr) *out = block;
  return PFA_E_NO_ERROR;
}
