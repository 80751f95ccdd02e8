// pfa_open_dir_subset: opening a directory listing, from the directory
// cache when it lends one, else through the location.
#include "binding/startup/report/tk_dbg.h"
#include "runtime/fileaccess/record/ctpfa_walk.h"
#include "runtime/fileaccess/streams/pfa_transfer.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/names/pfa_cur_dir.h"
#include "runtime/fileaccess/listing/pfa_dir_cache.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/streams/pfa_open.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/listing/pfa_listing.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/text/pro_format.h"

namespace {

constexpr int32_t kBeforeDirOpen = PFA_CTPFA_BEFORE_DIR_OPEN;
constexpr int32_t kAfterDirOpen = PFA_CTPFA_AFTER_DIR_OPEN;
// Substitutes opened inside one another: a callback that hands over a
// substitute for the substitute's own open would otherwise never end.
constexpr int32_t kMaxSubstituteDepth = 8;
int32_t g_substitute_depth = 0;

int32_t open_substitute(pfa* dir, pfa* substitute, const char* pattern, void* arg, int32_t flags) {
  int32_t result = PFA_E_CANT_OPEN;
  if (g_substitute_depth < kMaxSubstituteDepth) {
    ++g_substitute_depth;
    result = pfa_open_dir_subset(substitute, pattern, arg, flags);
    --g_substitute_depth;
  }
  if (result == PFA_E_NO_ERROR) {
    dir->flags |= PFA_FLAG_OPEN | PFA_FLAG_SUBSTITUTE;
    dir->stream->handle = substitute;
    return PFA_E_NO_ERROR;
  }
  dbg_info_msg("pfa_open_dir_subset", "alt_dir failed %d", result);
  pfa_free_pro_file(&substitute);
  pfa_free_stream(&dir->stream);
  return result;
}

void trace_open(const char* location, bool from_cache, const char* pattern) {
  if (from_cache)
    pro_printf("dir_cache> opening %s from cache\n", location);
  else
    pro_printf("dir_cache> opening %s the hard way %s%s\n", location, pattern != nullptr ? "looking for " : "",
               pattern != nullptr ? pattern : "");
}

}  // namespace

extern "C" int32_t pfa_open_dir_subset(pfa* dir, const char* pattern, void* arg, int32_t flags) {
  if (!pfa_is_valid(dir) || dir->obj_type != PFA_OBJ_DIR) return PFA_E_NOT_VALID;
  if (pfa_is_on_local_host(dir) == 0 || (dir->flags & PFA_FLAG_OPEN) != 0) return PFA_E_CANT_OPEN;
  if (!pfa_is_absolute(dir)) pfa_make_absolute(dir);
  pfa* substitute = nullptr;
  int32_t status = pfa_ctpfa_ask<pfa_ctpfa_dir_open_fn>(kBeforeDirOpen, dir, flags, &substitute);
  if (status != 0) return status;
  // A handle handed over for itself is listed as it is.
  if (substitute == dir) substitute = nullptr;
  if (dir->stream != nullptr) return PFA_E_CANT_OPEN;
  status = pfa_attach_new_stream(dir, nullptr);
  if (status != PFA_E_NO_ERROR) return status;
  dir->flags &= ~PFA_FLAG_OPEN;
  if (substitute != nullptr) return open_substitute(dir, substitute, pattern, arg, flags);

  // A location that cannot list a subset lists the whole directory.
  if (pfaloc_call_F(dir, PfaDirCanOpenSubset) != 0) pattern = nullptr;
  char location[PFA_NAME_SIZE] = {};
  if (pfa_get_location_string(dir, location, nullptr) != PFA_E_NO_ERROR) {
    pfa_free_stream(&dir->stream);
    return PFA_E_INVALID_NAME;
  }
  pfa* lent = nullptr;
  int32_t index = -1;
  // A folder a walk enters on its listing's word is read anew, from the
  // folder itself: a kept listing could be of the folder a link replaced.
  const bool from_cache =
      (dir->flags & PFA_FLAG_NO_LINK) == 0 && pfa_dir_from_cache(location, &lent, &index, 0, dir, 0) == 1;
  if (lent != nullptr) {
    dir->stream->handle = lent->stream != nullptr ? lent->stream->handle : nullptr;
    dir->flags |= PFA_FLAG_STREAM_BORROWED;
  }
  if (pfa_dir_cache_debug_on()) trace_open(location, from_cache, pattern);
  status = pfaloc_call_FLPPPI(dir, PfaDirOpen, location, const_cast<char*>(pattern), arg, flags);
  if (status != PFA_E_NO_ERROR && status != PFA_E_NOT_CACHABLE) {
    pfa_free_stream(&dir->stream);
    dir->flags &= ~PFA_FLAG_STREAM_BORROWED;
    return status;
  }
  if (dir->stream->handle == nullptr) {
    pfa_free_stream(&dir->stream);
    dir->flags &= ~PFA_FLAG_STREAM_BORROWED;
    return PFA_E_ERROR;
  }
  dir->flags |= PFA_FLAG_OPEN;
  pfa_update_remote_count(dir, 1);
  if (!from_cache && pattern == nullptr) pfa_add_dir_to_cache(location, dir, status);
  pfa_ctpfa_announce<pfa_ctpfa_dir_open_fn>(kAfterDirOpen, dir, flags, static_cast<pfa**>(nullptr));
  return PFA_E_NO_ERROR;
}

extern "C" int32_t pfa_open_dir(pfa* dir) { return pfa_open_dir_subset(dir, nullptr, nullptr, 0); }
