// Deleting a file by name: one body with two switches (lower-case the name,
// delete the version the name gives), and the removal of a working copy
// when its stream is closed.
#include "runtime/fileaccess/pfa.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileaccess/names/pfa_cur_dir.h"
#include "runtime/fileutil/files/file_ops.h"

namespace {

// pfa_delete_file's modes.
constexpr int32_t kNamedVersion = 0;
constexpr int32_t kLatestVersion = 1;

int32_t delete_by_name(const char16_t* name, bool lower_case, bool named_version) {
  pfa* h = pfa_new_from_wname(name);
  if (h != nullptr) {
    pfa_make_absolute(h);
    // Typed as other, the name is used as written, letter case included.
    if (lower_case)
      pfa_lowercase_file_name(h);
    else
      pfa_put_obj_type(h, PFA_OBJ_OTHER);
  }
  const int32_t mode = named_version || pfa_get_version(h) > 0 ? kNamedVersion : kLatestVersion;
  // A null handle is refused here with PFA_E_NOT_VALID; nothing is deleted.
  const int32_t status = pfa_delete_file(h, mode);
  pfa_free_pro_file(&h);
  return status;
}

}  // namespace

extern "C" int32_t file_delete(const char16_t* name) { return delete_by_name(name, true, true); }

extern "C" int32_t file_remove(const char16_t* name) {
  delete_by_name(name, true, true);
  return 0;
}

extern "C" int32_t pro_file_remove_w(const char16_t* name) { return file_remove(name); }

extern "C" int32_t file_remove_as_is(const char16_t* name) {
  delete_by_name(name, false, true);
  return 0;
}

extern "C" int32_t file_delete_latest(const char16_t* name) { return delete_by_name(name, true, false); }

namespace {

bool same_units(const char16_t* a, const char16_t* b) {
  while (*a != u'\0' && *a == *b) ++a, ++b;
  return *a == *b;
}

}  // namespace

// A stream opened for plain reading under another name than the one asked
// for was opened on a working copy, which goes once the stream is closed.
extern "C" int32_t file_close_remove_copy(pfa* stream, const char16_t* requested, const char* mode,
                                          const char16_t* opened) {
  const int32_t result = pfa_close(stream) != PFA_E_NO_ERROR ? -1 : 0;
  const bool plain_read = mode != nullptr && mode[0] == 'r' && mode[1] == '\0';
  if (plain_read && requested != nullptr && opened != nullptr && !same_units(requested, opened))
    file_remove_as_is(opened);
  return result;
}
