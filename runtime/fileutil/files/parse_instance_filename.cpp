// Splits an instance file name "dir\inst<generic>.ext.ver" into pointers to
// process-wide buffers.
#include <string.h>

#include <initializer_list>

#include "runtime/fileutil/file_names.h"
#include "runtime/fileutil/files/name_parse.h"
#include "runtime/fileutil/fileutil.h"
#include "runtime/text/pro_wstring.h"

namespace {

// bracketed takes the text between the brackets, rest the name with the bracketed part cut out;
// finish turns the two into the instance and model pointers.
struct Buffers {
  char16_t bracketed[FILEUTIL_OS_PART_UNITS];
  char16_t rest[FILEUTIL_OS_PART_UNITS];
};
// One set for each parser, so a call to one leaves the other's bracketed text in place; a second
// call to the same parser overwrites it.
Buffers instance_bufs, bracketed_bufs;

void clear_outputs(char16_t** directory, char16_t** instance, char16_t** model, char16_t** extension,
                   char16_t** version) {
  for (char16_t** out : {directory, instance, model, extension, version})
    if (out != nullptr) *out = nullptr;
}

// The rest of the name (without its brackets) split by parse_filename when
// it needs the parser, then the instance and model pointers set.
int32_t finish(Buffers& bufs, int32_t always_parse, char16_t** directory, char16_t** instance, char16_t** model,
               char16_t** extension, char16_t** version) {
  char16_t* name = bufs.rest;
  // With always_parse 0 a rest free of special characters is the name as it stands, and directory,
  // extension and version keep the null from clear_outputs.
  if (always_parse || name_has_special_chars(bufs.rest)) {
    const int32_t status = parse_filename(bufs.rest, directory, &name, extension, version);
    if (status != FILEUTIL_OK) return status;
    // Without a name part the instance and model stay null, even when brackets were found.
    if (name == nullptr) return FILEUTIL_OK;
  }
  // Empty means no brackets or an empty pair; the name itself is then the model.
  if (bufs.bracketed[0] == u'\0') {
    pro_wcscpy(bufs.bracketed, name);
    if (model != nullptr) *model = bufs.bracketed;
  } else {
    if (instance != nullptr) *instance = name;
    if (model != nullptr) *model = bufs.bracketed;
  }
  return FILEUTIL_OK;
}

}  // namespace

extern "C" int32_t parse_instance_filename(const char16_t* name, char16_t** directory, char16_t** instance,
                                           char16_t** model, char16_t** extension, char16_t** version) {
  // finish reads an empty text as no instance, so the generic name of an earlier call must not
  // remain here.
  instance_bufs.bracketed[0] = u'\0';
  clear_outputs(directory, instance, model, extension, version);
  if (!name_has_special_chars(name)) {
    // This is the caller's own text, not a copy, so the pointer lasts only as long as that text
    // does.
    if (model != nullptr) *model = const_cast<char16_t*>(name);
    return FILEUTIL_OK;
  }
  const int32_t status = cut_instance_brackets(name, instance_bufs.rest, instance_bufs.bracketed);
  if (status != FILEUTIL_OK) return status;
  return finish(instance_bufs, 0, directory, instance, model, extension, version);
}

extern "C" int32_t parse_bracketed_filename(const char16_t* name, char16_t** directory, char16_t** instance,
                                            char16_t** model, char16_t** extension, char16_t** version) {
  bracketed_bufs.bracketed[0] = bracketed_bufs.rest[0] = u'\0';
  clear_outputs(directory, instance, model, extension, version);
  if (!name_has_special_chars(name)) {
    if (model != nullptr) *model = const_cast<char16_t*>(name);
    return FILEUTIL_OK;
  }
  const size_t length = pro_wcslen(name);
  // The copies below check no sizes. This limit bounds them, since neither part can be longer than
  // the name.
  if (length > FILEUTIL_NAME_MAX) return FILEUTIL_BAD_NAME;
  const char16_t* open = pro_wcschr(name, u'<');
  if (open == nullptr) {
    pro_wcscpy(bracketed_bufs.rest, name);
  } else {
    // The first '>' of the whole name must be the one that closes.
    const char16_t* close = pro_wcschr(name, u'>');
    if (close == nullptr || close < open) return FILEUTIL_BAD_NAME;
    // For "bolt<screw>.prt.3" head is 4 and inner is 5: bracketed becomes "screw" and rest
    // "bolt.prt.3".
    const size_t head = static_cast<size_t>(open - name);
    const size_t inner = static_cast<size_t>(close - open - 1);
    memcpy(bracketed_bufs.bracketed, open + 1, inner * sizeof(char16_t));
    bracketed_bufs.bracketed[inner] = u'\0';
    memcpy(bracketed_bufs.rest, name, head * sizeof(char16_t));
    pro_wcscpy(bracketed_bufs.rest + head, close + 1);
  }
  return finish(bracketed_bufs, 1, directory, instance, model, extension, version);
}
