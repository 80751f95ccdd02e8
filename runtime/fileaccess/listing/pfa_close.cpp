// pfa_close: closing the stream of a file or directory handle through its
// location, a substitute's stream through the substitute, and a listing
// borrowed from the directory cache by giving it back.
#include "binding/startup/report/tk_abort.h"
#include "binding/startup/report/tk_dbg.h"
#include "runtime/fileaccess/listing/pfa_dir_cache.h"
#include "runtime/fileaccess/listing/pfa_close_services.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/streams/pfa_open.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/listing/pfa_listing.h"
#include "runtime/fileaccess/streams/pfa_streams.h"

namespace {

pfa_substitute_finish_fn substitute_finish = nullptr;

// A directory's listing: given back to the cache when borrowed, refused
// when it is a cache entry's own listing still lent out, else closed.
int32_t close_listing(pfa* h, bool* keep_open) {
  char location[PFA_NAME_SIZE] = {};
  pfa_get_location_string(h, location, nullptr);
  if ((h->flags & PFA_FLAG_STREAM_BORROWED) != 0) {
    h->stream->handle = nullptr;
    h->flags &= ~PFA_FLAG_STREAM_BORROWED;
    pfa* donor = nullptr;
    int32_t index = -1;
    pfa_dir_from_cache(location, &donor, &index, 1, h, 0);
    if (donor != nullptr)
      donor->flags &= ~PFA_FLAG_STREAM_LENT;
    else
      dbg_err_crash_fmt("pfa_close", "can't find donor of borrowed stream for %s", location);
    return PFA_E_NO_ERROR;
  }
  if ((h->flags & PFA_FLAG_STREAM_LENT) != 0) {
    dbg_err_crash_fmt("pfa_close", "can't close %s with borrowed stream", location);
    *keep_open = true;
    return PFA_E_NO_ACCESS;
  }
  pfaloc_call_FL(h, PfaDirClose);
  return PFA_E_NO_ERROR;
}

}  // namespace

void pfa_close_set_substitute_finish(pfa_substitute_finish_fn finish) { substitute_finish = finish; }

int32_t pfa_close_substitute_finish_installed(void) { return substitute_finish != nullptr ? 1 : 0; }

extern "C" int32_t pfa_close(pfa* h) {
  if (!pfa_is_valid(h)) return PFA_E_NOT_VALID;
  // An open flag without a stream block is no open stream either.
  if ((h->flags & PFA_FLAG_OPEN) == 0 || h->stream == nullptr) return PFA_E_INACTIVE;
  // Text the converters held back goes out first, through the substitute
  // where one serves the handle; the stream closes even when it cannot.
  const int32_t held = h->obj_type == PFA_OBJ_DIR ? PFA_E_NO_ERROR : pfa_write_held_text(h);
  int32_t result = PFA_E_NO_ERROR;
  if ((h->flags & PFA_FLAG_SUBSTITUTE) != 0) {
    h->flags &= ~PFA_FLAG_SUBSTITUTE;
    pfa* substitute = static_cast<pfa*>(h->stream->handle);
    h->stream->handle = nullptr;
    // An enciphered file's substitute is written back and disposed of by
    // its layer; closed without it, the clear text would never go back.
    if (substitute_finish == nullptr) tk_service_missing("pfa_close_set_substitute_finish");
    if (substitute_finish(substitute, &result) == 0) {
      result = pfa_close(substitute);
      pfa_free_pro_file(&substitute);
    }
  } else if (h->obj_type == PFA_OBJ_DIR) {
    bool keep_open = false;
    result = close_listing(h, &keep_open);
    if (keep_open) return result;
  } else {
    result = pfaloc_call_FL(h, PfaCloseFile);
  }
  h->flags &= ~PFA_FLAG_OPEN;
  pfa_update_remote_count(h, 0);
  pfa_free_stream(&h->stream);
  return result != PFA_E_NO_ERROR ? result : held;
}
