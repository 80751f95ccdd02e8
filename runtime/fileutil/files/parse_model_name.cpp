// Splits model names into directory, instance, generic model name,
// extension and version.
#include <string.h>

#include <initializer_list>

#include "binding/startup/report/tk_dbg.h"
#include "runtime/fileutil/fileutil.h"
#include "runtime/fileutil/files/name_parse_internal.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/text/pro_wstring.h"
#include "runtime/fileutil/file_names.h"
#include "runtime/fileutil/files/name_parse.h"
#include "runtime/fileutil/obj_type.h"

namespace {

// Model file types that may have family instances.
constexpr int32_t kAssemblyType = 1;
constexpr int32_t kPartType = 2;

void clear(char16_t* buffer) {
  if (buffer != nullptr) buffer[0] = u'\0';
}

// Copies the units from start up to but not including end, then the terminator. No size is
// checked, so out needs room for end - start + 1 units.
void put(char16_t* out, const char16_t* start, const char16_t* end) {
  if (out == nullptr) return;
  const size_t length = static_cast<size_t>(end - start);
  memmove(out, start, length * sizeof(char16_t));
  out[length] = u'\0';
}

}  // namespace

int32_t fileutil_find_instance(const char16_t* base, const char16_t** open, const char16_t** close) {
  const char16_t* lt = pro_wcschr(base, u'<');
  if (lt == nullptr) return 0;
  const char16_t* gt = pro_wcschr(lt + 1, u'>');
  // The '>' must end the name, so "a<b>c" has no instance. gt - lt is one more than the units
  // between the brackets: 31 units give 32 and pass, 32 give 33 and fail. An empty pair passes. On
  // 0 the two positions are left unset.
  if (gt == nullptr || gt[1] != u'\0' || gt - lt > FILEUTIL_MODEL_UNITS) return 0;
  *open = lt;
  *close = gt;
  return 1;
}

extern "C" int32_t generic_parse_filename_buffer(const char16_t* name, char16_t* directory, char16_t* instance,
                                                 char16_t* model, char16_t* extension, char16_t* version) {
  // The outputs are emptied before the name is read, so the name must not share a buffer with one
  // of them.
  for (char16_t* buffer : {directory, instance, model, extension, version}) clear(buffer);
  if (!name_has_special_chars(name)) {
    if (name != nullptr && model != nullptr) pro_wcscpy(model, name);
    return FILEUTIL_OK;
  }
  char16_t base[FILEUTIL_OS_PART_UNITS];
  int32_t number = 0;
  const int32_t status =
      fileutil_split_base("generic_parse_filename_buffer", name, directory, base, extension, &number);
  if (status != FILEUTIL_OK) return status;
  const char16_t *open, *close;
  // Both positions point into the local base, so the parts are copied out before it goes away.
  // "bolt<screw>" gives the instance "bolt" and the model "screw".
  if (fileutil_find_instance(base, &open, &close)) {
    put(instance, base, open);
    put(model, open + 1, close);
  } else if (model != nullptr) {
    pro_wcscpy(model, base);
  }
  fileutil_version_text(number, version);
  return FILEUTIL_OK;
}

extern "C" int32_t parse_model_name(const char16_t* name, char16_t* directory, char16_t* instance, char16_t* model,
                                    char16_t* extension, int32_t* version) {
  // The outputs are filled only after the last check, so every failure leaves the texts empty and
  // the version 0. As they are cleared first, the name must not lie in one of them.
  for (char16_t* buffer : {directory, instance, model, extension}) clear(buffer);
  if (version != nullptr) *version = 0;
  if (name == nullptr) return FILEUTIL_NULL_ARGUMENT;
  if (!name_has_special_chars(name)) {
    if (pro_wcslen(name) >= FILEUTIL_MODEL_UNITS) return FILEUTIL_TOO_LONG;
    if (model != nullptr) pro_wcscpy(model, name);
    return FILEUTIL_OK;
  }
  // The split goes into full-size local buffers, so the length limits can be tested before the
  // caller's smaller ones are written.
  char16_t dir[FILEUTIL_OS_PART_UNITS], base[FILEUTIL_OS_PART_UNITS], ext[FILEUTIL_OS_PART_UNITS];
  int32_t number = 0;
  if (fileutil_split_wname(name, dir, base, ext, &number) != 0) {
    dbg_err_crash_fmt("parse_model_name", "couldn't parse");
    return FILEUTIL_BAD_NAME;
  }
  if (pro_wcslen(base) > FILEUTIL_BASE_MAX) {
    dbg_info_msg("parse_model_name", "name too long");
    return FILEUTIL_TOO_LONG;
  }
  if (pro_wcslen(ext) > FILEUTIL_MODEL_EXT_MAX) {
    dbg_info_msg("parse_model_name", "ext too long");
    // When the caller does not ask for the extension, a long one is only traced and parsing goes
    // on.
    if (extension != nullptr) return FILEUTIL_TOO_LONG;
  }
  // Only assemblies and parts have instances; the type is checked before
  // the closing bracket is looked at.
  if (pro_wcschr(base, u'<') != nullptr && ext[0] != u'\0') {
    // A '<' anywhere in the base name is enough to get here, even one that is never closed. A name
    // without an extension skips the test and may have an instance.
    const int32_t type = obj_type_from_ext_w(ext);
    if (type != kAssemblyType && type != kPartType) {
      dbg_err_crash_fmt("parse_model_name", "type can't have family name");
      return FILEUTIL_PARSE_FAILED;
    }
  }
  const char16_t *open, *close;
  if (fileutil_find_instance(base, &open, &close)) {
    // The instance shares the 32-unit buffers of the model name.
    if (close - open - 1 >= FILEUTIL_MODEL_UNITS || open - base >= FILEUTIL_MODEL_UNITS) return FILEUTIL_TOO_LONG;
    put(instance, base, open);
    put(model, open + 1, close);
  } else {
    // Brackets that form no valid instance end up here and count as part of the name. A generic
    // name of 32 units makes the base at least 34 long, so it is refused as too long.
    if (pro_wcslen(base) >= FILEUTIL_MODEL_UNITS) return FILEUTIL_TOO_LONG;
    if (model != nullptr) pro_wcscpy(model, base);
  }
  if (directory != nullptr) pro_wcscpy(directory, dir);
  if (extension != nullptr) pro_wcscpy(extension, ext);
  if (version != nullptr) *version = number;
  return FILEUTIL_OK;
}

extern "C" int32_t model_or_instance_name(const char16_t* name, char16_t* out) {
  if (out == nullptr) return FILEUTIL_NULL_ARGUMENT;
  char16_t instance[FILEUTIL_MODEL_UNITS], model[FILEUTIL_MODEL_UNITS];
  // The null extension means that a long one does not fail the call. The results go to local
  // buffers, so out may be the name itself.
  const int32_t status = parse_model_name(name, nullptr, instance, model, nullptr, nullptr);
  if (status != FILEUTIL_OK) {
    out[0] = u'\0';
    return status;
  }
  // An instance part can be empty: "<screw>" gives no instance text, and out then gets the model
  // "screw".
  pro_wcscpy(out, instance[0] != u'\0' ? instance : model);
  return FILEUTIL_OK;
}
