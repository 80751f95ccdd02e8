// The repair copy of a damaged model file: the next version of the name,
// streamed in chunks with every CR LF turned into LF through the system's
// replace, which gives it the version's name only when complete. The copy
// reports a failed write, close or rename so that the damaged version is
// kept, and leaves no partial version or temporary behind.
#include <string.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "emu/win32/files/file_replace.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/versions/pfa_version.h"
#include "runtime/fileaccess/streams/pfa_open.h"
#include "runtime/fileaccess/streams/pfa_transfer.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/listing/pfa_listing.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/fileaccess/streams/pfa_streams.h"
#include "runtime/fileaccess/objects/pfa_ops.h"
#include "runtime/fileaccess/winos/pfafs_os.h"
#include "runtime/fileutil/files/header_check.h"

namespace {

// The copy proper: 0 at the end of the file, 1 after a read error, else the
// failing write's status.
int32_t copy_stripped(pfa* source, pfa* target) {
  static_assert(HEADER_CHUNK_BYTES > 0, "chunk");
  char* in = new char[HEADER_CHUNK_BYTES];
  char* out = new char[HEADER_CHUNK_BYTES + 1];
  int32_t held = 0, status = PFA_E_NO_ERROR;
  for (;;) {
    int32_t count = 0;
    const int32_t read = pfa_read_file(source, HEADER_CHUNK_BYTES, &count, in);
    if (read != PFA_E_NO_ERROR || count <= 0) {
      status = read == PFA_E_NO_ERROR || read == PFA_E_QUIT ? PFA_E_NO_ERROR : PFA_E_ERROR;
      break;
    }
    const int32_t n = header_strip_cr_lf(in, count > HEADER_CHUNK_BYTES ? HEADER_CHUNK_BYTES : count, &held, out);
    status = pfa_write_file(target, n, out);
    if (status != PFA_E_NO_ERROR) break;
  }
  if (status == PFA_E_NO_ERROR && held != 0) status = pfa_write_file(target, 1, "\r");
  delete[] in;
  delete[] out;
  return status;
}

// The source as opened and the target name the same file.
bool same_file(const pfa* source, const pfa* target) {
  char x[PFA_NAME_SIZE + 8], y[PFA_NAME_SIZE + 8];
  if (pfa_get_full_name(source, x) != PFA_E_NO_ERROR || pfa_get_full_name(target, y) != PFA_E_NO_ERROR) return true;
  return pfa_loc_is_case_sensitive(source) != 0 ? strcmp(x, y) == 0 : btk_stricmp(x, y) == 0;
}

}  // namespace

extern "C" int32_t header_strip_cr_lf(const char* in, int32_t n, int32_t* held, char* out) {
  int32_t written = 0;
  if (*held != 0 && n > 0) {
    if (in[0] != '\n') out[written++] = '\r';
    *held = 0;
  }
  for (int32_t i = 0; i < n; ++i) {
    if (in[i] != '\r') {
      out[written++] = in[i];
    } else if (i + 1 == n) {
      *held = 1;
    } else if (in[i + 1] != '\n') {
      out[written++] = '\r';
    }
  }
  return written;
}

extern "C" int32_t header_convert(pfa* source, pfa* target, int32_t* status, char* release) {
  int32_t result = pfa_fopen(source, 0, "rb");
  if (result != PFA_E_NO_ERROR) {
    if (status != nullptr) *status = result;
    return 0;
  }
  char found[HEADER_RELEASE_SIZE] = "";
  int32_t read_status = 0;
  const int32_t needs_repair = header_check(source, &read_status, found);
  if (release != nullptr) {
    for (int32_t i = 0; i < HEADER_RELEASE_SIZE; ++i) release[i] = found[i];
  }
  if (needs_repair == 0) {
    pfa_close(source);
    if (status != nullptr) *status = read_status;
    return 0;
  }
  // The copy goes to a file that did not exist: a version answer that
  // names the source or another existing version would otherwise have the
  // open truncate it.
  // A folder that cannot be listed has no known next version (7).
  result = pfa_set_next_version(target);
  if (result == PFA_E_NO_ERROR && (same_file(source, target) || pfa_access(target, 0) == 1)) result = PFA_E_EXIST;
  // The repair goes through the system's replace of the new version: a
  // private file that takes the damaged version's mode, watched against
  // changes of the source, and linked in only where no version appeared
  // meanwhile (12).
  emu_replace* replace = nullptr;
  pfa* temp = nullptr;
  if (result == PFA_E_NO_ERROR) {
    result = pfa_replace_open(target, "wb", EMU_REPLACE_NEW_ONLY, source, &replace, &temp);
    // A new file the folder does not take answers as the open of one there.
    if (result != PFA_E_NO_ERROR && result != PFA_E_EXIST && result != PFA_E_OUT_OF_MEMORY) result = PFA_E_CANT_OPEN;
  }
  if (result != PFA_E_NO_ERROR) {
    pfa_close(source);
    if (status != nullptr) *status = result;
    return 0;
  }
  const int32_t copied = pfa_replace_finish(replace, &temp, copy_stripped(source, temp));
  pfa_close(source);
  if (status != nullptr) *status = copied;
  return 1;
}

extern "C" int32_t header_convert_names(const char* source, const char* target, int32_t* status, char* release) {
  pfa *from = nullptr, *to = nullptr;
  pfa_alloc_pro_file(&from);
  pfa_alloc_pro_file(&to);
  int32_t result = 0;
  if (from != nullptr && to != nullptr) {
    pfa_parse_to_pro_file(from, source);
    pfa_parse_to_pro_file(to, target);
    result = header_convert(from, to, status, release);
  } else if (status != nullptr) {
    *status = PFA_E_OUT_OF_MEMORY;
  }
  pfa_free_pro_file(&from);
  pfa_free_pro_file(&to);
  return result;
}
