// Opening a handle by plain name on the standard file system with raw bytes
// (no transcoding), and the C stream under an open handle.
#include <stdio.h>
#include <string.h>

#include "runtime/fileaccess/pfa.h"
#include "runtime/fileaccess/pfa_open.h"
#include "runtime/fileaccess/pfafs_stream_internal.h"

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

extern "C" pfa* pfa_open_name(const char* name, const char* mode, int32_t /*version_mode*/) {
  if (name == nullptr || mode == nullptr || name[0] == '\0' || strlen(name) >= PFA_NAME_SIZE) return nullptr;
  pfa* h = pfa_new_from_name(name);
  if (h == nullptr) return nullptr;
  h->encoding = PFA_ENC_RAW;
  if (pfa_fopen(h, 0, mode) != PFA_E_NO_ERROR) {
    pfa_free_pro_file(&h);
    return nullptr;
  }
  h->stream->file_encoding = PFA_ENC_RAW;
  return h;
}

extern "C" FILE* pfa_stream_file(const pfa* h) { return open_file(h); }
