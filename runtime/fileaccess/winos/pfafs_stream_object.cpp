// The location's stream object: making it, closing it, showing it, and
// giving a handle an already open C stream.
#include <string.h>

#include "emu/crt/crt_io.h"
#include "emu/crt/crt_stdio.h"
#include "runtime/fileaccess/winos/pfafs_stream.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/platform/console/nt_printf.h"

// Manages the heap object behind a stream's handle field. pfafs_attach_file makes one through
// pfafs_new_stream when the stream has none, and pfafs_close frees it and clears the field, so a
// second close answers PFA_E_INVALID_INPUT.
extern "C" pfafs_stream* pfafs_new_stream(void) {
  auto* object = static_cast<pfafs_stream*>(memmgr_getmem(sizeof(pfafs_stream)));
  if (object == nullptr) return nullptr;
  memset(object, 0, sizeof *object);
  // Descriptor 0 is a real one, standard input, so the zero fill alone would make pfafs_close
  // close it.
  object->descriptor = -1;
  return object;
}

extern "C" int32_t pfafs_close(pfa* /*h*/, pfa_stream* s) {
  if (s == nullptr || s->handle == nullptr) return PFA_E_INVALID_INPUT;
  auto* object = static_cast<pfafs_stream*>(s->handle);
  int32_t failed = 0;
  if (object->file != nullptr)
    failed = crt_fclose(object->file) != 0;
  else if (object->descriptor >= 0)
    failed = _close(object->descriptor) != 0;
  // Freed even when the close failed: the failure is reported once and the stream cannot be closed
  // again.
  memmgr_freemem(object);
  s->handle = nullptr;
  return failed ? PFA_E_ERROR : PFA_E_NO_ERROR;
}

extern "C" int32_t pfafs_show_stream(pfa* /*h*/, pfa_stream* s) {
  if (s == nullptr || s->handle == nullptr) return PFA_E_INVALID_INPUT;
  auto* object = static_cast<pfafs_stream*>(s->handle);
  nt_printf("       fid:  %d\n", object->descriptor);
  nt_printf("    stream:  %x\n", static_cast<uint32_t>(reinterpret_cast<uintptr_t>(object->file)));
  return PFA_E_NO_ERROR;
}

extern "C" int32_t pfafs_attach_file(pfa* /*h*/, FILE* file, pfa_stream* s) {
  if (s == nullptr) return PFA_E_INVALID_INPUT;
  if (s->handle == nullptr) {
    s->handle = pfafs_new_stream();
    if (s->handle == nullptr) return PFA_E_OUT_OF_MEMORY;
  }
  auto* object = static_cast<pfafs_stream*>(s->handle);
  object->file = file;
  // Keeps the rule that an object has a C stream or a descriptor, never both.
  object->descriptor = -1;
  return PFA_E_NO_ERROR;
}
