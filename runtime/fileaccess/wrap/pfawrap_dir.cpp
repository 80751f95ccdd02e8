// The wrapper location's listings: the inner handle lists, and each entry
// comes back as a wrapper entry whose inner handle is the listed one.
// Folders become directories of the nameless location type 14.
#include <ctype.h>
#include <string.h>

#include <initializer_list>

#include "binding/startup/report/tk_dbg.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileaccess/streams/pfa_open.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/wrap/pfa_wrap.h"
#include "runtime/fileaccess/wrap/pfa_wrap_internal.h"
#include "runtime/fileaccess/versions/pfa_version.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/listing/pfa_listing.h"
#include "runtime/fileutil/dir_paths.h"
#include "runtime/fileutil/obj_type.h"

namespace {

// Lists a folder through the inner handle and turns each result into a wrapper entry.
// pfawrap_open_dir puts the opened inner handle into the stream, pfawrap_dir_read_next reads from
// it until it answers an error, and pfawrap_dir_close closes it and empties the stream. Each entry
// read starts as a temporary handle, which ends up attached to the caller's entry or is freed.
constexpr int32_t kNamelessType = 14;
constexpr const char* kDrives = "pfafs:drives";

// The path of a folder entry: a drive letter of the drive list as "x:",
// else the listing's path, a delimiter where missing, the name and '/'.
bool folder_path(const pfa* h, const pfa* entry, char* path) {
  char text[PFA_NAME_SIZE] = {};
  char name[PFA_NAME_SIZE] = {};
  pfa_get_component(h, PFA_COMP_LOC3, text, sizeof text);
  pfa_get_component(entry, PFA_COMP_NAME, name, sizeof name);
  // In the drive list an entry "C" becomes "c:", with no delimiter added.
  if (strcmp(text, kDrives) == 0 && strlen(name) == 1) {
    path[0] = static_cast<char>(tolower(static_cast<unsigned char>(name[0])));
    path[1] = ':';
    path[2] = '\0';
    return true;
  }
  // Leaves room for two delimiters and the terminator: "/a" and "b" count 2 + 1 + 3 = 6, and
  // "/a/b/" takes five characters and its terminator.
  if (strlen(text) + strlen(name) + 3 > PFA_NAME_SIZE - 1) return false;
  strcpy(path, text);
  add_dir_delim(path, PFA_NAME_SIZE, '/', 0);
  strcat(path, name);
  add_dir_delim(path, PFA_NAME_SIZE, '/', 0);
  return true;
}

int32_t make_folder_entry(pfa* entry, const char* path) {
  entry->loc_type = kNamelessType;
  entry->obj_type = PFA_OBJ_DIR;
  int32_t status = PFA_E_NO_ERROR;
  // Later steps are skipped after a failure, so the first error is returned, with the entry
  // perhaps half rewritten.
  for (int32_t index : {PFA_COMP_LOC1, PFA_COMP_LOC2, PFA_COMP_NAME})
    if (status == PFA_E_NO_ERROR) status = pfa_put_component(entry, index, "");
  if (status == PFA_E_NO_ERROR) status = pfa_put_component(entry, PFA_COMP_LOC3, path);
  if (status == PFA_E_NO_ERROR) status = pfa_put_component(entry, PFA_COMP_EXT, obj_type_get_ext(PFA_OBJ_DIR));
  return status;
}

}  // namespace

extern "C" int32_t pfawrap_open_dir(pfa* h, pfa_stream* s, void* dir_name, void* pattern, void* arg, int32_t flags) {
  constexpr const char* kName = "pfawrap_open_dir";
  pfa* in = pfawrap_get_appinfo_pfa(h);
  if (in == nullptr || s == nullptr) return PFA_E_ERROR;
  const char* name = dir_name != nullptr ? static_cast<const char*>(dir_name) : "";
  // The inner handle decides what is listed; dir_name only feeds the trace messages.
  const int32_t status = pfa_open_dir_subset(in, static_cast<const char*>(pattern), arg, flags);
  if (status != PFA_E_NO_ERROR) {
    PFAWRAP_TRACE(kName, "couldn't open %s", name);
    return status;
  }
  // Borrowed: the handle still belongs to h's attached data, so pfawrap_dir_close closes it
  // without freeing it.
  s->handle = in;
  PFAWRAP_TRACE(kName, "opened %s", name);
  // A wrapper listing is never kept in the directory cache.
  return PFA_E_NOT_CACHABLE;
}

extern "C" int32_t pfawrap_dir_close(pfa*, pfa_stream* s) {
  pfa* in = s != nullptr ? static_cast<pfa*>(s->handle) : nullptr;
  if (in == nullptr) return PFA_E_ERROR;
  const int32_t status = pfa_close(in);
  // Cleared even if the close failed, so that pfawrap_free_appinfo does not close the listing
  // again.
  in->flags &= ~PFA_FLAG_OPEN;
  s->handle = nullptr;
  return status;
}

extern "C" int32_t pfawrap_dir_read_next(pfa* h, pfa_stream* s, void* entry_arg, void* pattern, void* filter,
                                         int32_t flags) {
  constexpr const char* kName = "pfawrap_dir_read_next";
  pfa* in = s != nullptr ? static_cast<pfa*>(s->handle) : nullptr;
  pfa* entry = static_cast<pfa*>(entry_arg);
  if (in == nullptr || !pfa_is_valid(entry)) return PFA_E_ERROR;
  pfa* temp = nullptr;
  if (pfa_alloc_pro_file(&temp) != PFA_E_NO_ERROR) return PFA_E_NO_SPACE;
  int32_t status = pfaloc_call_FLPPPI(in, PfaDirReadNext, temp, pattern, filter, flags);
  if (status != PFA_E_NO_ERROR) {
    pfa_free_pro_file(&temp);
    return status;
  }
  if (pfa_is_absolute(temp)) {
    dbg_err_crash_fmt(kName, "implement me");
    pfa_free_pro_file(&temp);
    return PFA_E_ERROR;
  }
  // Must come before temp's object type is reset below, as the entry takes its type from temp.
  pfa_copy_type_and_version(temp, entry, 0);
  pfa_copy_location(in, temp);
  // Asked once temp has the listing's location, so that the test concerns the real item.
  const bool folder = pfaloc_call_F(temp, PfaIsFolder) == PFA_E_EXIST;
  temp->obj_type = PFA_OBJ_UNKNOWN;
  pfa_resolve_entry_type(temp);
  temp->flags |= PFA_FLAG_NAME_AS_LISTED;
  if (folder) {
    char path[PFA_NAME_SIZE];
    // The path is built first, because make_folder_entry blanks the entry's name that folder_path
    // reads. Listing "/a" with folder "b" gives location "/a/b/" and an empty name.
    status = folder_path(h, entry, path) ? make_folder_entry(entry, path) : PFA_E_INVALID_NAME;
  } else {
    status = pfa_copy_location(h, entry);
  }
  if (status != PFA_E_NO_ERROR) {
    pfa_free_pro_file(&temp);
    return status;
  }
  entry->flags |= PFA_FLAG_NAME_AS_LISTED;
  // On success the entry owns temp, so it is not freed afterwards; on failure it was never stored
  // and is still ours to free.
  if (pfawrap_set_appinfo_pfa(entry, temp) != PFA_E_NO_ERROR) {
    dbg_err_crash_fmt(kName, "can't get apinfo");
    pfa_free_pro_file(&temp);
    return PFA_E_ERROR;
  }
  return PFA_E_NO_ERROR;
}
