// Getters of a handle's host, device, Windows-form directory, base name and
// extension.
#include <string.h>

#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/names/pfa_path_fold_internal.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/fileutil/obj_type.h"

// Reads single parts of a handle into caller buffers. Host and device go through index_component,
// where a location method names the slot and that slot is copied; the directory getter finds its
// slot the same way, then rebuilds the text with backslashes. Base name and extension have slots
// of their own, except that a directory takes its name from its location. Once the arguments pass
// their checks the buffer is emptied before anything is read, so later failures do not leave old
// text behind.
#define PFA_HOST_BYTES 32

namespace {

// The location component a location method names, into a 32-byte buffer.
// Without the method the buffer is emptied and the answer is 11.
int32_t index_component(const pfa* h, int32_t method, char* buf) {
  if (!pfa_is_valid(h)) return PFA_E_NOT_VALID;
  if (buf == nullptr) return PFA_E_INVALID_INPUT;
  buf[0] = '\0';
  const int32_t index = pfaloc_call_F(const_cast<pfa*>(h), method);
  // The method answers with a slot number, not text; a number outside the three location slots is
  // never used as an index.
  if (index < PFA_COMP_LOC1 || index > PFA_COMP_LOC3) return PFA_E_NOT_VALID;
  return pfa_get_component(h, index, buf, PFA_HOST_BYTES);
}

}  // namespace

extern "C" int32_t pfa_get_host(const pfa* h, char* buf) { return index_component(h, PfaHostIdx, buf); }

extern "C" int32_t pfa_get_device(const pfa* h, char* buf) { return index_component(h, PfaDeviceIdx, buf); }

extern "C" int32_t pfa_get_dos_path(const pfa* h, char* buf) {
  if (!pfa_is_valid(h) || buf == nullptr) return PFA_E_NOT_VALID;
  buf[0] = '\0';
  const int32_t index = pfaloc_call_F(const_cast<pfa*>(h), PfaPathIdx);
  char path[PFA_NAME_SIZE];
  // No path slot, a failed read and an empty path all answer success with an empty buffer, so
  // callers must look at the text as well as the status.
  if (index < PFA_COMP_LOC1 || index > PFA_COMP_LOC3 || pfa_get_component(h, index, path, PFA_NAME_SIZE) != 0 ||
      path[0] == '\0')
    return PFA_E_NO_ERROR;
  const size_t n = strlen(path);
  // Only the directory part is kept: "/a/b" becomes "/a/", "/a/b/" stays whole, and "b" without a
  // slash gives an empty answer.
  if (path[n - 1] != '/') {
    char* slash = strrchr(path, '/');
    if (slash == nullptr) return PFA_E_NO_ERROR;
    slash[1] = '\0';
  }
  pfa_fold_dot_dot(path, 0);
  char* out = buf;
  // A run of slashes becomes one backslash, so the output is never longer than path.
  for (const char* p = path; *p != '\0'; ++p) {
    if (*p == '/') {
      *out++ = '\\';
      while (p[1] == '/') ++p;
    } else {
      *out++ = *p;
    }
  }
  *out = '\0';
  return PFA_E_NO_ERROR;
}

extern "C" int32_t pfa_get_base_name(const pfa* h, char* buf) {
  if (!pfa_is_valid(h) || buf == nullptr) return PFA_E_NOT_VALID;
  buf[0] = '\0';
  if (h->obj_type != PFA_OBJ_DIR) return pfa_get_component(h, PFA_COMP_NAME, buf, PFA_NAME_SIZE);
  // A directory's name is the last element of its innermost non-root
  // location component.
  for (int32_t index = PFA_COMP_LOC3; index >= PFA_COMP_LOC1; --index) {
    const int32_t length = pfa_component_len(h, index);
    const char* text = h->name + h->ranges[index].start;
    if (length == 0 || (length == 1 && text[0] == '/')) continue;
    int32_t start = 0, end = 0;
    // start and end are offsets into h->name, not into the component.
    if (pfa_component_last_element(h, index, '/', &start, &end) != 0) {
      memcpy(buf, h->name + start, static_cast<size_t>(end - start));
      buf[end - start] = '\0';
    }
    return PFA_E_NO_ERROR;
  }
  return PFA_E_NO_ERROR;
}

extern "C" int32_t pfa_get_extension(const pfa* h, char* buf) {
  if (!pfa_is_valid(h) || buf == nullptr) return PFA_E_NOT_VALID;
  buf[0] = '\0';
  const int32_t length = pfa_component_len(h, PFA_COMP_EXT);
  // Up to four characters pass unchecked; six characters on a type whose own extension has three
  // are refused.
  if (length > 4 && h->obj_type != PFA_OBJ_OTHER) {
    // A long extension stands only when the type's own is as long.
    const char* own = obj_type_get_ext(h->obj_type);
    if (own == nullptr || static_cast<int32_t>(strlen(own)) < length) return PFA_E_NOT_VALID;
  }
  return pfa_get_component(h, PFA_COMP_EXT, buf, PFA_NAME_SIZE);
}
