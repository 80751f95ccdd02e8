// Wildcard directories: a duplicate of a directory whose last element is
// "search|" and the pattern, with an open stream that carries the search's
// results, so that it reads like any other directory.
#include <string.h>

#include "binding/startup/report/tk_dbg.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/streams/pfa_open.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/listing/pfa_search.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/text/pro_wstring.h"

namespace {

// sizeof counts the terminator, so the code below uses sizeof kSearch - 1, which is 7, as the
// prefix length.
constexpr char kSearch[] = "search|";
constexpr size_t kPatternBytes = 250;

// The last element of a directory handle: its base name, or the last
// element of its path when the name lives there.
void last_element(const pfa* h, char* out) {
  out[0] = '\0';
  // A directory may keep its name in the path instead, so an empty or failed base name falls
  // through to the path.
  if (pfa_get_base_name(h, out) == PFA_E_NO_ERROR && out[0] != '\0') return;
  int32_t end = h->ranges[PFA_COMP_LOC3].end;
  const int32_t start = h->ranges[PFA_COMP_LOC3].start;
  while (end > start && (h->name[end - 1] == '/' || h->name[end - 1] == '\\')) end--;
  int32_t from = end;
  while (from > start && h->name[from - 1] != '/' && h->name[from - 1] != '\\') from--;
  // There is no length argument: out must have room for the longest element, and the caller here
  // passes PFA_NAME_SIZE bytes.
  memcpy(out, h->name + from, static_cast<size_t>(end - from));
  out[end - from] = '\0';
}

}  // namespace

// On success the caller owns *out and its stream refers to search. On failure *out is not written
// and search has not been stored anywhere, so it stays with the caller.
extern "C" int32_t pfa_make_wildcard_dir(pfa* dir, const char16_t* pattern, void* search, pfa** out) {
  if (!pfa_is_valid(dir) || dir->obj_type != PFA_OBJ_DIR || pattern == nullptr || out == nullptr) {
    dbg_err_crash_fmt("pfa_make_wildcard_dir", "invalid input");
    return PFA_E_INVALID_INPUT;
  }
  pfa* copy = pfa_duplicate(dir);
  if (copy == nullptr) return PFA_E_NO_SPACE;
  // "search|" and at most 250 bytes of the pattern's narrow form.
  char text[sizeof kSearch + kPatternBytes + 2] = {};
  memcpy(text, kSearch, sizeof kSearch - 1);
  char narrow[PFA_NAME_SIZE * 3] = {};
  pro_wcs_to_mbs_buf(pattern, narrow, sizeof narrow);
  const size_t head = sizeof kSearch - 1;
  const size_t taken = strnlen(narrow, kPatternBytes);
  memcpy(text + head, narrow, taken);
  // Copies the '/' and its terminator: the pattern "*.prt" becomes "search|*.prt/". The longest
  // text takes 7 + 250 + 2 bytes, which fits the buffer.
  memcpy(text + head + taken, "/", 2);
  int32_t status = pfa_join_rel_path(dir, copy, text);
  pfa_stream* stream = nullptr;
  if (status == PFA_E_NO_ERROR) {
    // The type must be set before the check below, since pfa_is_wildcard_dir answers 0 for a
    // handle that is not a directory.
    copy->obj_type = PFA_OBJ_DIR;
    // A pattern with separators or ".." would name another directory.
    if (pfa_is_wildcard_dir(copy) != 1) status = PFA_E_INVALID_NAME;
  }
  if (status == PFA_E_NO_ERROR) {
    if (pfa_attach_new_stream(copy, &stream) != PFA_E_NO_ERROR) {
      dbg_err_crash_fmt("pfa_make_wildcard_dir", "can't allocate stream");
      status = PFA_E_ERROR;
    } else {
      // Stored last, when nothing can fail any more, so freeing the duplicate on an error path
      // does not involve the search object.
      stream->handle = search;
    }
  }
  if (status != PFA_E_NO_ERROR) {
    pfa_free_pro_file(&copy);
    // The status found above is not passed on: a refused pattern and a failed stream both come out
    // as PFA_E_ERROR.
    return PFA_E_ERROR;
  }
  *out = copy;
  return PFA_E_NO_ERROR;
}

extern "C" int32_t pfa_is_wildcard_dir(const pfa* h) {
  if (!pfa_is_valid(h) || h->obj_type != PFA_OBJ_DIR) return 0;
  char last[PFA_NAME_SIZE] = {};
  last_element(h, last);
  // Only the prefix is compared, with letter case respected, so "search|" with an empty pattern
  // also qualifies.
  return strncmp(last, kSearch, sizeof kSearch - 1) == 0 ? 1 : 0;
}

extern "C" int32_t pfa_library_search(pfa* dir, pfa* second, void* out) {
  if (!pfa_is_valid(dir) || !pfa_is_valid(second) || dir->obj_type != PFA_OBJ_DIR) {
    dbg_err_crash_fmt("pfa_library_search", "invalid input");
    return PFA_E_INVALID_INPUT;
  }
  // The location's status is returned as it is, unlike in pfa_wildcard_search, which reduces it to
  // two values.
  return pfaloc_call_FPP(dir, PfaLibrarySearch, second, out);
}

extern "C" int32_t pfa_wildcard_search(pfa* dir, const char* pattern, pfa** out) {
  if (!pfa_is_valid(dir) || dir->obj_type != PFA_OBJ_DIR || pattern == nullptr || out == nullptr) {
    dbg_err_crash_fmt("pfa_wildcard_search", "invalid input");
    return PFA_E_INVALID_INPUT;
  }
  *out = nullptr;
  // The cast is needed because the location call takes untyped, non-const arguments.
  return pfaloc_call_FPP(dir, PfaWildcardSearch, const_cast<char*>(pattern), out) != 0 ? PFA_E_NOT_FOUND
                                                                                       : PFA_E_NO_ERROR;
}

// This and pfa_setvbuf do no checking of their own; the result is whatever the location call
// returns.
extern "C" int32_t pfa_setbuf(pfa* h, char* buffer) { return pfaloc_call_FLP(h, PfaSetbuf, buffer); }

extern "C" int32_t pfa_setvbuf(pfa* h, char* buffer, int32_t mode, int32_t size) {
  return pfaloc_call_FLPII(h, PfaSetvbuf, buffer, mode, size);
}
