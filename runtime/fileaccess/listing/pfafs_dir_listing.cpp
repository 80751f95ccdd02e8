// The Windows location's open directories: a listing read whole at open
// time (or the results of a wildcard search) handed out entry by entry,
// and the directory cache's questions whether it may keep the listing and
// whether a kept one has gone stale.
#include <string.h>

#include "binding/startup/report/tk_dbg.h"
#include "emu/win32/win32.h"
#include "runtime/fileaccess/listing/nt_cache.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/listing/pfafs_listing.h"
#include "runtime/fileaccess/winos/pfafs_stream.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/listing/pfa_listing.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/xarray/xarray.h"

namespace {

constexpr int32_t kOsName = PFA_NAME_DEVICE | PFA_NAME_PATH | PFA_NAME_BASE | PFA_NAME_EXT | PFA_NAME_VERSION;
constexpr int32_t kNoLetterCaseTest = 0x40;
constexpr int32_t kTellFilterIsDir = 0x100;

pfafs_dir_stream* stream_of(pfa_stream* s) {
  return s != nullptr ? static_cast<pfafs_dir_stream*>(s->handle) : nullptr;
}

bool is_drive_list(pfa* h) {
  char device[32] = "";
  return pfa_get_device(h, device) == PFA_E_NO_ERROR && strcmp(device, "/") == 0;
}

// A directory that is not there fails to open rather than listing empty,
// so that a caller can tell a missing directory from an empty one.
bool missing_directory(const char* name) {
  if (strcmp(name, "pfafs:drives") == 0 || strncmp(name, "\\\\", 2) == 0) return false;
  const DWORD attributes = GetFileAttributesA(name);
  return attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

void free_search(pfafs_search_results* search) {
  if (search == nullptr) return;
  const int32_t n = search->matches != nullptr ? xar_count(&search->matches) : 0;
  for (int32_t i = 0; i < n; ++i) pfa_free_pro_file(&search->matches[i]);
  xar_free(&search->matches);
  if (search->dir != nullptr) pfa_free_pro_file(&search->dir);
  memmgr_freemem(search);
}

// The next search entry's item, is-directory state and name; 5 at the end.
int32_t next_search_entry(pfafs_search_results* search, pfa** item, int32_t* is_dir, char* name) {
  if (search->matches == nullptr || search->next >= search->count || search->next >= xar_count(&search->matches))
    return PFA_E_QUIT;
  *item = search->matches[search->next++];
  *is_dir = (*item)->obj_type == PFA_OBJ_DIR ? 1 : 0;
  if (pfa_get_file_name(*item, PFA_NAME_BASE | PFA_NAME_EXT | PFA_NAME_VERSION, name) != PFA_E_NO_ERROR) {
    dbg_info_msg("pfafs_dir_read_next", "problem with search pfa name");
    return PFA_E_QUIT;
  }
  return PFA_E_NO_ERROR;
}

}  // namespace

extern "C" int32_t pfafs_dir_open(pfa* h, pfa_stream* s, void* /*location*/, void* pattern, void* times,
                                  int32_t /*flags*/) {
  if (s == nullptr) return PFA_E_INVALID_INPUT;
  if (pfafs_dir_stream* open = stream_of(s)) {
    // A second open of an open directory starts it again; nothing is read anew.
    if (open->search != nullptr) open->search->next = 0;
    if (open->listing != nullptr) open->listing->next = 0;
    return PFA_E_NO_ERROR;
  }
  if (pfa_is_on_local_host(h) == 0) return PFA_E_CANT_OPEN;
  char name[PFA_NAME_SIZE + 8];
  const int32_t status = h->loc_type == PfaUNC ? pfa_get_full_name(h, name)
                                               : pfa_get_file_name_mixed_case(h, kOsName, name, pfa_case_rule(h));
  if (status != PFA_E_NO_ERROR) return PFA_E_INVALID_NAME;
  if (missing_directory(name)) return PFA_E_CANT_OPEN;
  // A folder a walk entered on its listing's word is listed only if it is
  // still no link.
  pfafs_listing* listing = pfafs_list_dir_no_link(name, static_cast<const char*>(pattern), times != nullptr ? 1 : 0,
                                                  (h->flags & PFA_FLAG_NO_LINK) != 0 ? 1 : 0);
  // A folder the user may not read is told from one that cannot be listed
  // for another reason.
  if (listing == nullptr) return GetLastError() == ERROR_ACCESS_DENIED ? PFA_E_NO_ACCESS : PFA_E_CANT_OPEN;
  auto* stream = static_cast<pfafs_dir_stream*>(memmgr_getmem(sizeof(pfafs_dir_stream)));
  if (stream == nullptr) {
    pfafs_free_listing(listing);
    return PFA_E_CANT_OPEN;
  }
  memset(stream, 0, sizeof *stream);
  stream->listing = listing;
  s->handle = stream;
  if (!is_drive_list(h)) nt_cache_open_check(name, &stream->cache_ok, &stream->notification, &stream->write_time);
  return stream->cache_ok == 1 ? PFA_E_NO_ERROR : PFA_E_NOT_CACHABLE;
}

extern "C" int32_t pfafs_dir_close(pfa* /*h*/, pfa_stream* s) {
  pfafs_dir_stream* stream = stream_of(s);
  if (stream == nullptr) return PFA_E_INVALID_INPUT;
  free_search(stream->search);
  pfafs_free_listing(stream->listing);
  nt_directory_cache_invalidate(&stream->notification);
  memmgr_freemem(stream);
  s->handle = nullptr;
  return PFA_E_NO_ERROR;
}

extern "C" int32_t pfafs_dir_read_next(pfa* h, pfa_stream* s, void* entry_arg, void* filter_arg, void* filter_data,
                                       int32_t flags) {
  pfafs_dir_stream* stream = stream_of(s);
  if (stream == nullptr) return PFA_E_INVALID_INPUT;
  auto filter = reinterpret_cast<pfafs_dir_filter_fn>(filter_arg);
  auto* entry = static_cast<pfa*>(entry_arg);
  pfa* item = nullptr;
  const char* name = nullptr;
  char search_name[PFA_NAME_SIZE + 8];
  int32_t is_dir = 0, hidden = 0;
  for (;;) {
    if (stream->search != nullptr) {
      const int32_t status = next_search_entry(stream->search, &item, &is_dir, search_name);
      if (status != PFA_E_NO_ERROR) return status;
      name = search_name;
    } else {
      if (stream->listing == nullptr) return PFA_E_QUIT;
      name = pfafs_listing_next(stream->listing, &is_dir, &hidden);
      if (name == nullptr) return PFA_E_QUIT;
    }
    if (filter == nullptr || filter(h, name, (flags & kTellFilterIsDir) != 0 ? is_dir : 0, filter_data, 0) == 0) break;
  }
  if (entry == nullptr) return PFA_E_NO_ERROR;
  int32_t status;
  if (item != nullptr) {
    status = pfa_copy_pro_file(item, entry);
    if (status != PFA_E_NO_ERROR) dbg_info_msg("pfafs_dir_read_next", "problem copying search pfa");
    hidden = 0;
  } else {
    pfa_set_location(entry, "", h->loc_type);
    // A drive-list entry is claimed so that it becomes that drive's root.
    // Any other entry is a plain name: a claim would refuse it on a share
    // and read a ':' in it as a host or a drive.
    if (is_drive_list(h))
      status = pfa_parse_name_raw(entry, h->loc_type, name);
    else
      status = pfa_parse_dir_entry_name(entry, 0, name, is_dir, (flags & kNoLetterCaseTest) == 0 ? 1 : 0);
    if (status == PFA_E_NO_ERROR && (stream->listing->times != nullptr || stream->listing->sizes != nullptr))
      pfa_set_dir_entry_index(entry, stream->listing->next - 1);
  }
  if (status == PFA_E_NO_ERROR) pfa_set_hidden(entry, hidden);
  return status;
}

extern "C" uint32_t pfafs_dir_last_attributes(pfa* dir) {
  if (!pfa_is_valid(dir) || (dir->flags & (PFA_FLAG_OPEN | PFA_FLAG_SUBSTITUTE)) != PFA_FLAG_OPEN ||
      dir->stream == nullptr || !pfa_loc_type_registered(dir->loc_type))
    return INVALID_FILE_ATTRIBUTES;
  // Only a stream these methods made holds a listing.
  pfa_loc_func read_next = nullptr;
  if (pfaloc_get_func_low(dir->loc_type, PfaDirReadNext, PLM_CALL_FLPPPI, &read_next) != 1 ||
      read_next != reinterpret_cast<pfa_loc_func>(&pfafs_dir_read_next))
    return INVALID_FILE_ATTRIBUTES;
  const pfafs_dir_stream* stream = stream_of(dir->stream);
  if (stream == nullptr || stream->search != nullptr || stream->listing == nullptr || stream->listing->next <= 0)
    return INVALID_FILE_ATTRIBUTES;
  return stream->listing->attributes[stream->listing->next - 1];
}

extern "C" int32_t pfafs_dir_last_is_dir(pfa* dir) {
  const uint32_t attributes = pfafs_dir_last_attributes(dir);
  if (attributes == INVALID_FILE_ATTRIBUTES) return -1;
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? 1 : 0;
}

extern "C" int32_t pfafs_dir_cache_eligible(pfa* h, void* path_arg) {
  const char* path = static_cast<const char*>(path_arg);
  if (path == nullptr || path[0] == '\0' || is_drive_list(h)) return 0;
  return nt_cache_drive_enabled(path[0]);
}

extern "C" int32_t pfafs_dir_cache_invalid(pfa* /*h*/, pfa_stream* s, void* path_arg) {
  pfafs_dir_stream* stream = stream_of(s);
  if (stream == nullptr) return PFA_E_INVALID_INPUT;
  const char* path = static_cast<const char*>(path_arg);
  int32_t invalid = 1;
  if (stream->cache_ok != 0 && path != nullptr)
    invalid = nt_cache_still_valid(path, stream->cache_ok, &stream->notification, &stream->write_time) != 0 ? 0 : 1;
  if (invalid == 1) nt_directory_cache_invalidate(&stream->notification);
  return invalid;
}

extern "C" int32_t pfafs_dir_entry_info(pfa* /*h*/, pfa_stream* s, pfa* entry, int32_t* status,
                                        pfafs_entry_info* info) {
  if (status != nullptr) *status = -1;
  pfafs_dir_stream* stream = stream_of(s);
  int32_t index = -1;
  if (stream == nullptr || stream->listing == nullptr || stream->listing->times == nullptr ||
      stream->listing->sizes == nullptr || info == nullptr || pfa_get_dir_entry_index(entry, &index) != 0 ||
      index < 0 || index >= xar_count(&stream->listing->sizes))
    return 0;
  info->size = stream->listing->sizes[index];
  info->time = stream->listing->times[index];
  if (status != nullptr) *status = 0;
  return 1;
}
