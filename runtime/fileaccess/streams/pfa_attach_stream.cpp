// Handles over a C-library stream that the caller opened: attaching the
// stream to a file handle, a new handle around one, and the release that
// gives the handle back without closing the stream.
#include <string.h>

#include "binding/startup/report/tk_dbg.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/winos/pfafs_stream.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/streams/pfa_streams.h"
#include "runtime/memory/memmgr/memmgr.h"

extern "C" int32_t pfa_attach_stream(pfa* h, FILE* stream) {
  if (!pfa_is_valid(h) || h->obj_type == PFA_OBJ_DIR || stream == nullptr ||
      (h->loc_type != PfaStdFilesystem && h->loc_type != PfaStdio))
    return PFA_E_INVALID_INPUT;
  if (h->stream == nullptr) {
    h->stream = static_cast<pfa_stream*>(memmgr_getmem(sizeof(pfa_stream)));
    if (h->stream == nullptr) return PFA_E_NO_SPACE;
    memset(h->stream, 0, sizeof(pfa_stream));
  }
  // The location's stream object holds the C-library stream of a real file.
  if (pfafs_attach_file(h, stream, h->stream) != PFA_E_NO_ERROR) return PFA_E_NO_SPACE;
  h->stream->binary = 1;
  h->flags |= PFA_FLAG_OPEN;
  return PFA_E_NO_ERROR;
}

extern "C" pfa* pfa_new_from_stream(FILE* stream) {
  if (stream == nullptr) return nullptr;
  pfa* h = nullptr;
  if (pfa_alloc_pro_file(&h) != PFA_E_NO_ERROR) return nullptr;
  if (pfa_attach_stream(h, stream) != PFA_E_NO_ERROR) {
    pfa_free_pro_file(&h);
    return nullptr;
  }
  return h;
}

extern "C" int32_t pfa_discouraged_rel_from_file(pfa** h) {
  if (h == nullptr || *h == nullptr) {
    dbg_order_debug_msg("pfa_discouraged_rel_from_file", "NULL");
    return PFA_E_INVALID_INPUT;
  }
  pfa* handle = *h;
  if (!pfa_is_valid(handle)) return PFA_E_NOT_VALID;
  handle->flags &= ~PFA_FLAG_OPEN;
  // The stream object goes, the C-library stream in it stays open.
  if (handle->stream != nullptr) memmgr_freemem(handle->stream->handle);
  memmgr_freemem(handle->stream);
  handle->stream = nullptr;
  return pfa_free_pro_file(h);
}
