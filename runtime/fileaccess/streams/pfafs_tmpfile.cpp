// A handle open on an anonymous temporary file, for the layers that need a
// scratch stream without a name on disk.
#include "emu/crt/crt_stdio.h"
#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileaccess/streams/pfa_open.h"
#include "runtime/fileaccess/winos/pfafs_stream.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/streams/pfa_streams.h"
#include "runtime/memory/memmgr/memmgr.h"

extern "C" pfa* pfafs_tmpfile_pfa(void) {
  pfa* h = nullptr;
  if (pfa_alloc_pro_file(&h) != PFA_E_NO_ERROR) return nullptr;
  pfa_stream* s = nullptr;
  FILE* f = nullptr;
  bool made = pfa_attach_new_stream(h, &s) == PFA_E_NO_ERROR && (s->handle = pfafs_new_stream()) != nullptr &&
              pfa_put_component(h, PFA_COMP_NAME, "dummy") == PFA_E_NO_ERROR &&
              pfa_put_component(h, PFA_COMP_EXT, "tmp") == PFA_E_NO_ERROR && tmpfile_s(&f) == 0;
  if (made) made = pfafs_attach_file(h, f, s) == PFA_E_NO_ERROR;
  if (made) return h;
  if (f != nullptr) crt_fclose(f);
  if (s != nullptr) {
    memmgr_freemem(s->handle);
    s->handle = nullptr;
  }
  pfa_dispose(&h);
  return nullptr;
}
