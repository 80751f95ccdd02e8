// Finds, opens and tests a file under its name or one of the case variants
// of its base name and extension, on a location that tells case apart.
#include <fcntl.h>
#include <stdio.h>
#include <string.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "runtime/encoding/language/unicode_state.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/versions/any_case.h"
#include "runtime/fileaccess/versions/name_split.h"
#include "runtime/fileaccess/versions/pfa_version.h"
#include "runtime/fileaccess/winos/pfafs_stream.h"
#include "runtime/fileutil/file_names.h"
#include "runtime/fileutil/fileutil.h"
#include "runtime/text/pro_case.h"
#include "runtime/text/pro_format.h"
#include "runtime/text/pro_wstring.h"

namespace {

// Open flag that keeps bytes as they are.
constexpr int32_t kBinary = 0x8000;

// May change the handle. When version 1 is missing but the plain name exists, the handle is left
// at version 0, so a full name built from it afterwards names the file that was found. On failure
// version 1 is put back.
bool exists(pfa* h) {
  if (pfa_access_low(h, 0, 0) == 1) return true;
  // Version 1 is also the plain name.
  if (h->version == 1) {
    pfa_put_version(h, 0);
    if (pfa_access_low(h, 0, 0) == 1) return true;
    pfa_put_version(h, 1);
  }
  return false;
}

void set_case(const char* text, char* out, bool upper) {
  size_t i = 0;
  for (; text[i] != '\0'; i++) {
    const char c = text[i];
    // Only ASCII letters change, by the fixed distance of 32 between the cases: a is 97 and A is
    // 65. Other bytes, such as those of multibyte characters, pass through untouched.
    out[i] = upper ? (c >= 'a' && c <= 'z' ? c - 32 : c) : (c >= 'A' && c <= 'Z' ? c + 32 : c);
  }
  out[i] = '\0';
}

// The name as the caller wrote it, then (on a location that tells case
// apart) four case variants of base name and extension: lower/lower,
// upper/upper, lower/upper, upper/lower.
bool search(pfa* h) {
  if (exists(h)) return true;
  // Where case makes no difference, the variants would only ask for the same file again.
  if (!pfa_loc_is_case_sensitive(h)) return false;
  char base[FILEUTIL_NARROW_NAME_BYTES], extension[FILEUTIL_NARROW_NAME_BYTES];
  // Both parts are saved before the handle is changed. Each variant is made from these originals,
  // and they are what is put back at the end.
  if (pfa_get_base_name(h, base) != 0 || pfa_get_extension(h, extension) != 0) return false;
  static const bool variants[4][2] = {{false, false}, {true, true}, {false, true}, {true, false}};
  char b[FILEUTIL_NARROW_NAME_BYTES], e[FILEUTIL_NARROW_NAME_BYTES];
  // Part.Prt is tried as part.prt, PART.PRT, part.PRT and PART.prt. On a hit the handle keeps the
  // variant's spelling, and the callers rely on that for the name or the access test.
  for (const auto& variant : variants) {
    set_case(base, b, variant[0]);
    set_case(extension, e, variant[1]);
    pfa_set_base_name(h, b);
    pfa_set_extension(h, e);
    if (exists(h)) return true;
  }
  pfa_set_base_name(h, base);
  pfa_set_extension(h, extension);
  return false;
}

// The narrow name a writer makes: name and extension in lower case.
bool lower_case_name(const char16_t* name, char* out) {
  char16_t directory[FILEUTIL_OS_PART_UNITS], base[FILEUTIL_OS_PART_UNITS], extension[FILEUTIL_OS_PART_UNITS],
      version[FILEUTIL_MODEL_UNITS];
  if (name == nullptr || pro_wcslen(name) > FILEUTIL_NAME_MAX) return false;
  split_filename_w(name, directory, base, extension, version);
  // The directory keeps its spelling, since it names folders that already exist: /D/Part.PRT.3
  // becomes /D/part.prt.3.
  btk_lang_wcs_tolower(base, base);
  btk_lang_wcs_tolower(extension, extension);
  if (version[0] != u'\0')
    pro_sprintf(out, "%ws%ws.%ws.%ws", directory, base, extension, version);
  else if (extension[0] != u'\0')
    pro_sprintf(out, "%ws%ws.%ws", directory, base, extension);
  else
    pro_sprintf(out, "%ws%ws", directory, base);
  return true;
}

}  // namespace

extern "C" int32_t find_file_any_case_w(const char16_t* name, char16_t* buffer) {
  if (buffer == nullptr || name == nullptr) return 0;
  pfa* h = pfa_new_from_wname(name);
  if (h == nullptr) return 0;
  const bool found = search(h);
  char full[FILEUTIL_NARROW_NAME_BYTES];
  int32_t result = 0;
  // The name goes into the buffer even when no file was found, then in the caller's own spelling.
  // Callers must go by the result and not by the buffer's content.
  if (pfa_get_full_name_flags(h, full, 0) == 0 && pro_str_to_wstr(buffer, full) != nullptr) result = found ? 1 : 0;
  pfa_free_pro_file(&h);
  return result;
}

extern "C" int32_t file_open_any_case_w(const char16_t* name, int32_t flags, int32_t permission) {
  char path[FILEUTIL_NARROW_NAME_BYTES];
  // Flags of 0 mean plain reading, and only then is an existing file searched for. With any other
  // flag the lower-case name is used without a search.
  if (flags == 0) {
    char16_t found[FILEUTIL_NARROW_NAME_BYTES];
    if (!find_file_any_case_w(name, found)) return -1;
    if (pro_wcs_to_mbs_buf(found, path, sizeof path) != PRO_WCS_BUF_DONE) return -1;
  } else if (!lower_case_name(name, path)) {
    return -1;
  }
  // The binary flag is added only here, so the test for 0 above sees the caller's own flags.
  return btk_open(path, flags | kBinary, permission);
}

extern "C" FILE* file_fopen_any_case_w(const char16_t* name, const char* mode) {
  if (mode == nullptr) return nullptr;
  char path[FILEUTIL_NARROW_NAME_BYTES];
  // Only the exact mode r searches. Every other mode string, rb included, goes to the lower-case
  // name.
  if (strcmp(mode, "r") == 0) {
    char16_t found[FILEUTIL_NARROW_NAME_BYTES];
    if (!find_file_any_case_w(name, found)) return nullptr;
    if (pro_wcs_to_mbs_buf(found, path, sizeof path) != PRO_WCS_BUF_DONE) return nullptr;
  } else if (!lower_case_name(name, path)) {
    return nullptr;
  }
  return pfafs_fopen_and_invalidate(path, mode);
}

extern "C" int32_t file_access_any_case_w(const char16_t* name, int32_t mode) {
  if (name == nullptr) return -1;
  char narrow[FILEUTIL_NARROW_NAME_BYTES];
  struct _stat64i32 status;
  // A plain existence test on the name as given spares making a handle. A miss decides nothing and
  // falls through to the search.
  if (mode == 0 && pro_wcs_to_mbs_buf(name, narrow, sizeof narrow) == PRO_WCS_BUF_DONE &&
      btk_stat(narrow, &status) == 0)
    return 0;
  pfa* h = pfa_new_from_wname(name);
  if (h == nullptr) return -1;
  int32_t result = -1;
  // For mode 0 the search is already the answer. Other modes are tested on the handle as the
  // search left it, that is, on the variant that was found. The 1 for yes from pfa_access turns
  // into 0 here, and a no into -1.
  if (search(h)) result = mode == 0 || pfa_access(h, mode) == 1 ? 0 : -1;
  pfa_free_pro_file(&h);
  return result;
}
