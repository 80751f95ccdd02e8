// Thin operations by wide name: write permission, the lower-case full
// name, modification and creation times, and a handle's stored name.
#include <string.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "runtime/fileaccess/pfa.h"
#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/text/pro_wstring.h"
#include "runtime/fileutil/files/file_ops.h"
#include "runtime/fileutil/files/versions.h"

namespace {

// Object type "other": the name keeps its case.
constexpr int32_t kOtherType = -6;

// False covers a null name, a narrow form that does not fit the buffer, and a failed stat alike;
// callers cannot tell them apart.
bool stat_of(const char16_t* name, struct _stat64i32* status) {
  char narrow[FILEUTIL_NARROW_NAME_BYTES];
  if (name == nullptr || pro_wcs_to_mbs_buf(name, narrow, sizeof narrow) != PRO_WCS_BUF_DONE) return false;
  return btk_stat(narrow, status) == 0;
}

}  // namespace

// Gives a status, not a success flag: 1 when the name is null or makes no handle, else what the
// file access layer answers.
extern "C" int32_t file_set_writable_w(const char16_t* name, int32_t writable) {
  pfa* h = name != nullptr ? pfa_new_from_wname(name) : nullptr;
  if (h == nullptr) return 1;
  pfa_put_obj_type(h, kOtherType);
  const int32_t status = pfa_make_file_read_only(h, writable);
  pfa_free_pro_file(&h);
  return status;
}

extern "C" int32_t file_lower_full_name_w(const char16_t* name, char16_t* buffer) {
  if (name == nullptr || buffer == nullptr) return 0;
  // An empty name succeeds with an empty result, and no handle is made for it.
  if (name[0] == u'\0') {
    buffer[0] = u'\0';
    return 1;
  }
  pfa* h = pfa_new_from_wname(name);
  if (h == nullptr) return 0;
  // The lower-casing changes the handle, so it must come before the full name is composed from it.
  pfa_lowercase_file_name(h);
  pfa_get_full_wname(h, buffer);
  pfa_free_pro_file(&h);
  return 1;
}

extern "C" int32_t file_mtime_w(const char16_t* name, int64_t* time) {
  struct _stat64i32 status;
  if (!stat_of(name, &status)) return 0;
  // With a null time the call still tells by 1 or 0 whether the stat succeeded.
  if (time != nullptr) *time = status.st_mtime;
  return 1;
}

extern "C" int32_t file_ctime_w(const char16_t* name, int32_t* time) {
  struct _stat64i32 status;
  if (!stat_of(name, &status)) return 0;
  // Narrowed to 32 bits: seconds above 2147483647 (January 2038) do not fit.
  if (time != nullptr) *time = static_cast<int32_t>(status.st_ctime);
  return 1;
}

extern "C" char16_t* pfa_stored_name_w(char16_t* buffer, pfa* h) {
  if (buffer == nullptr) return buffer;
  char full[FILEUTIL_NARROW_NAME_BYTES] = "";
  // The tests run left to right, so a null handle is never asked for its name; any failure leaves
  // an empty string.
  if (h == nullptr || pfa_get_full_name(h, full) != 0 || pro_str_to_wstr(buffer, full) == nullptr) buffer[0] = u'\0';
  return buffer;
}
