// Opening a handle by name in one call, with the automatic version mode
// resolved from the name and the mode, and the C stream under an open
// handle.
#include <stdio.h>
#include <string.h>

#include "runtime/fileaccess/record/pfa.h"
#include "runtime/fileaccess/names/pfa_narrow_name.h"
#include "runtime/fileaccess/streams/pfa_open.h"
#include "runtime/fileaccess/winos/pfafs_stream_object.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/listing/pfa_listing.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/fileaccess/versions/pfa_version.h"

namespace {

// The C stream under an open handle of the file-system location or the
// pseudo files (a substitute's for a substituted handle).
FILE* open_file(const pfa* h) {
  for (int hops = 0; hops < 8; ++hops) {
    if (!pfa_is_valid(h) || (h->flags & PFA_FLAG_OPEN) == 0 || h->stream == nullptr) return nullptr;
    if ((h->flags & PFA_FLAG_SUBSTITUTE) == 0) return pfafs_file(h->stream);
    h = static_cast<const pfa*>(h->stream->handle);
  }
  return nullptr;
}

}  // namespace

namespace {

constexpr int32_t kAutoVersion = 4;
constexpr int32_t kNamedVersion = 0;
constexpr int32_t kLatestVersion = 1;
constexpr int32_t kNextVersion = 2;
constexpr int32_t kCreateFlag = 0x100;

// A handle that opened with success but is not open counts as a failure:
// either way the handle is freed.
pfa* opened_or_freed(pfa* h, int32_t status) {
  if (status == PFA_E_NO_ERROR && (h->flags & PFA_FLAG_OPEN) != 0) return h;
  if ((h->flags & PFA_FLAG_OPEN) != 0) pfa_close(h);
  pfa_free_pro_file(&h);
  return nullptr;
}

}  // namespace

// Mode 4 opens the version the name carries (any non-zero one), else the
// next one for writing and the latest one for reading.
extern "C" pfa* pfa_new_for_open(const char* name, const char* mode, int32_t* version_mode) {
  pfa* h = pfa_new_from_name(name);
  if (h == nullptr || version_mode == nullptr || *version_mode != kAutoVersion) return h;
  if (h->version != 0)
    *version_mode = kNamedVersion;
  else
    *version_mode = mode != nullptr && mode[0] == 'w' ? kNextVersion : kLatestVersion;
  return h;
}

extern "C" pfa* pfa_open_name(const char* name, const char* mode, int32_t version_mode) {
  if (mode == nullptr) return nullptr;
  pfa* h = pfa_new_for_open(name, mode, &version_mode);
  if (h == nullptr) return nullptr;
  return opened_or_freed(h, pfa_fopen(h, version_mode, mode));
}

extern "C" pfa* pfa_open_name_auto(const char* name, const char* mode) {
  return pfa_open_name(name, mode, kAutoVersion);
}

extern "C" pfa* pfa_open_wname(const char16_t* name, const char* mode, int32_t version_mode) {
  char narrow[PFA_NAME_SIZE];
  return pfa_narrow_name(name, narrow) ? pfa_open_name(narrow, mode, version_mode) : nullptr;
}

extern "C" pfa* pfa_open_wname_auto(const char16_t* name, const char* mode) {
  return pfa_open_wname(name, mode, kAutoVersion);
}

// Only a version above 0 counts as named here: a negative one is treated
// as none.
extern "C" pfa* pfa_open_name_flags(const char* name, int32_t flags, int32_t permission, int32_t version_mode) {
  pfa* h = pfa_new_from_name(name);
  if (h == nullptr) return nullptr;
  if (version_mode == kAutoVersion) {
    if (h->version > 0)
      version_mode = kNamedVersion;
    else
      version_mode = (flags & kCreateFlag) != 0 ? kNextVersion : kLatestVersion;
  }
  return opened_or_freed(h, pfa_open(h, version_mode, flags, permission));
}

extern "C" pfa* pfa_open_name_flags_auto(const char* name, int32_t flags, int32_t permission) {
  return pfa_open_name_flags(name, flags, permission, kAutoVersion);
}

extern "C" FILE* pfa_stream_file(const pfa* h) { return open_file(h); }
