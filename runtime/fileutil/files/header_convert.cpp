// The repair copy of a damaged model file: the next version of the name,
// streamed in chunks with every CR LF turned into LF into a new temporary
// file beside it, which takes the version's name only when complete. The
// copy reports a failed write, close or rename so that the damaged version
// is kept, and leaves no partial version or temporary behind.
#include <string.h>

#include "basictk/baselib/srcrtl/btk_port.h"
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

// The two handles name entries of one folder.
bool same_folder(pfa* a, pfa* b) {
  char x[PFA_NAME_SIZE + 8], y[PFA_NAME_SIZE + 8];
  constexpr int32_t kFolder = PFA_NAME_LOCATION;
  return pfa_get_file_name(a, kFolder, x) == PFA_E_NO_ERROR && pfa_get_file_name(b, kFolder, y) == PFA_E_NO_ERROR &&
         btk_stricmp(x, y) == 0;
}

// A new file beside the target, opened for writing, on a handle of its
// own: the copy goes there, so a failure never leaves a partial version
// under the target's name. A temporary name found elsewhere (the target's
// folder is missing or not writable) could not be renamed into place: 3,
// as the open in that folder fails. Exclusive create: nothing that exists
// is opened.
int32_t open_temporary(pfa* target, pfa** temp) {
  *temp = nullptr;
  int32_t status = pfa_alloc_pro_file(temp);
  if (status != PFA_E_NO_ERROR) return status;
  pfa_copy_pro_file(target, *temp);
  status = pfa_make_temp_name(*temp, target->obj_type);
  if (status == PFA_E_NO_ERROR && !same_folder(*temp, target)) status = PFA_E_CANT_OPEN;
  if (status == PFA_E_NO_ERROR) status = pfa_fopen(*temp, 0, "wbx");
  if (status != PFA_E_NO_ERROR) pfa_free_pro_file(temp);
  return status;
}

// The complete copy renamed to the target's name. The Windows locations
// rename without replacing anything, so a version made since the listing
// is kept (12); another location is asked to move after the same test.
int32_t publish(pfa* temp, pfa* target) {
  if (pfa_access(target, 0) == 1) return PFA_E_EXIST;
  if (temp->loc_type != PfaStdFilesystem && temp->loc_type != PfaUNC) return pfa_move_file(temp, target);
  char from[PFA_NAME_SIZE + 8], to[PFA_NAME_SIZE + 8];
  if (pfa_get_full_name(temp, from) != PFA_E_NO_ERROR || pfa_get_full_name(target, to) != PFA_E_NO_ERROR)
    return PFA_E_NOT_VALID;
  if (pfafs_move_file_w(from, to, 0) == 0) return PFA_E_NO_ERROR;
  return pfa_access(target, 0) == 1 ? PFA_E_EXIST : PFA_E_CANT_WRITE;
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
  pfa* temp = nullptr;
  if (result == PFA_E_NO_ERROR) result = open_temporary(target, &temp);
  if (result != PFA_E_NO_ERROR) {
    pfa_close(source);
    if (status != nullptr) *status = result;
    return 0;
  }
  int32_t copied = copy_stripped(source, temp);
  pfa_close(source);
  const int32_t closed = pfa_close(temp);
  if (copied == PFA_E_NO_ERROR) copied = closed;
  // The repair takes the damaged version's place as the newest: it keeps
  // that file's mode, so a private model does not become readable by all.
  if (copied == PFA_E_NO_ERROR) copied = pfa_keep_mode(source, temp);
  if (copied == PFA_E_NO_ERROR) copied = publish(temp, target);
  // Only what the repair made itself is removed: the temporary file.
  if (copied != PFA_E_NO_ERROR) pfa_delete_file(temp, 0);
  pfa_free_pro_file(&temp);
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
