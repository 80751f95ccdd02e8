// Splits a wide name with the file access layer's parser into caller
// buffers, and into the process-wide buffers of parse_filename.
#include <string.h>

#include <initializer_list>

#include "binding/startup/report/tk_dbg.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/versions/name_split.h"
#include "runtime/fileaccess/versions/pfa_version.h"
#include "runtime/fileutil/file_names.h"
#include "runtime/fileutil/fileutil.h"
#include "runtime/text/pro_format.h"
#include "runtime/text/pro_strutil.h"
#include "runtime/text/pro_wstring.h"

namespace {

// Shared by all callers of parse_filename: the pointers it hands out lead here, so the next call
// overwrites the text behind them. A caller that needs a part for longer must copy it.
char16_t directory_buf[FILEUTIL_OS_PART_UNITS];
char16_t name_buf[FILEUTIL_OS_PART_UNITS];
char16_t extension_buf[FILEUTIL_OS_PART_UNITS];
char16_t version_buf[FILEUTIL_MODEL_UNITS];

void clear(char16_t* buffer) {
  if (buffer != nullptr) buffer[0] = u'\0';
}

// An empty part is handed out as null, not as a pointer to empty text.
void point(char16_t** out, char16_t* buffer) {
  if (out != nullptr) *out = buffer[0] != u'\0' ? buffer : nullptr;
}

// A name whose last element reads "name.ext;N" with N a version number the
// layer's parser accepts, handed over as "name.ext.N": the parser itself
// reads a version only after a '.'.
const char16_t* with_dot_version(const char16_t* name, char16_t* copy) {
  const size_t length = pro_wcslen(name);
  // The copy holds this many units including the terminator. A longer name goes to the parser
  // unchanged.
  if (length >= FILEUTIL_OS_PART_UNITS) return name;
  // Steps back to just after the last slash or backslash, so a semicolon in a folder name is not
  // taken for a version mark.
  size_t element = length;
  while (element > 0 && name[element - 1] != u'\\' && name[element - 1] != u'/') --element;
  const char16_t* mark = pro_wcsrchr(name + element, u';');
  if (mark == nullptr || pro_wcschr(name + element, u'|') != nullptr) return name;
  // The ';' follows the extension's dot (a leading dot is part of the name).
  const char16_t* dot = pro_wcschr(name + element + 1, u'.');
  // Refuses a.prt;3.4, where a dot follows the semicolon, and a;b.prt, where the semicolon comes
  // before the extension's dot.
  if (dot == nullptr || dot > mark || pro_wcschr(mark, u'.') != nullptr) return name;
  char digits[16];
  size_t n = 0;
  for (const char16_t* p = mark + 1; *p != u'\0'; ++p) {
    // Units outside ASCII would be cut to a wrong byte by the cast, and the last place in digits
    // is kept for the terminator, so at most 15 characters are taken.
    if (*p >= 0x80 || n + 1 >= sizeof digits) return name;
    digits[n++] = static_cast<char>(*p);
  }
  digits[n] = '\0';
  // An answer of 0 counts as no version, so the name then keeps its semicolon.
  if (pro_parse_short(digits) == 0) return name;
  memcpy(copy, name, (length + 1) * sizeof(char16_t));
  // One unit replaces another, so the length stays the same: in a.prt;3 the unit at index 5
  // changes and the parser sees a.prt.3. The caller's own text is never written to.
  copy[mark - name] = u'.';
  return copy;
}

}  // namespace

int32_t fileutil_split_wname(const char16_t* name, char16_t* directory, char16_t* base, char16_t* extension,
                             int32_t* version) {
  // Lives in this frame because with_dot_version may return a pointer to it, which has to last
  // through the parser call.
  char16_t copy[FILEUTIL_OS_PART_UNITS];
  return pfa_split_wname(with_dot_version(name, copy), directory, nullptr, base, extension, version);
}

int32_t fileutil_split_base(const char* reporter, const char16_t* name, char16_t* directory, char16_t* base,
                            char16_t* extension, int32_t* version) {
  // The layer's parser refuses 260 units or more, so the base name fits.
  if (fileutil_split_wname(name, directory, base, extension, version) != 0) {
    dbg_err_crash_fmt(reporter, "couldn't parse");
    return FILEUTIL_PARSE_FAILED;
  }
  // A base name of 65 units passes and one of 66 is refused. The parser has written the other
  // outputs by then, so they are filled in despite the failure code.
  if (pro_wcslen(base) > FILEUTIL_BASE_MAX) {
    dbg_info_msg(reporter, "name too long");
    return FILEUTIL_PARSE_FAILED;
  }
  return FILEUTIL_OK;
}

void fileutil_version_text(int32_t version, char16_t* out) {
  if (out == nullptr) return;
  if (version != 0)
    pro_swprintf(out, "%d", version);
  else
    out[0] = u'\0';
}

extern "C" int32_t parse_filename_buffer(const char16_t* name, char16_t* directory, char16_t* base, char16_t* extension,
                                         char16_t* version) {
  // Emptied before anything else, so parts that are not reached on a short cut or a failure read
  // as empty.
  for (char16_t* buffer : {directory, base, extension, version}) clear(buffer);
  if (!name_has_special_chars(name)) {
    if (name != nullptr && base != nullptr) pro_wcscpy(base, name);
    return FILEUTIL_OK;
  }
  // Larger than the 66 units a caller provides for the base name. The parser writes here first,
  // and the text is copied out only once its length has been checked.
  char16_t local_base[FILEUTIL_OS_PART_UNITS];
  int32_t number = 0;
  const int32_t status = fileutil_split_base("parse_filename_buffer", name, directory, local_base, extension, &number);
  if (status != FILEUTIL_OK) return status;
  if (base != nullptr) pro_wcscpy(base, local_base);
  fileutil_version_text(number, version);
  return FILEUTIL_OK;
}

extern "C" int32_t parse_filename(const char16_t* name, char16_t** directory, char16_t** base, char16_t** extension,
                                  char16_t** version) {
  // Checked here because parse_filename_buffer copies a name without special characters whole into
  // name_buf, whatever its length. A name refused here leaves the buffers and the caller's
  // pointers as they were.
  if (name != nullptr && pro_wcslen(name) > FILEUTIL_NAME_MAX) {
    dbg_info_msg("parse_filename", "Filename too long");
    return FILEUTIL_BAD_NAME;
  }
  directory_buf[0] = name_buf[0] = extension_buf[0] = version_buf[0] = u'\0';
  for (char16_t** out : {directory, base, extension, version})
    if (out != nullptr) *out = nullptr;
  const int32_t status = parse_filename_buffer(name, directory_buf, name_buf, extension_buf, version_buf);
  // After a failed parse the caller's pointers stay null, even if directory_buf already holds
  // text.
  if (status != FILEUTIL_OK) return status;
  point(directory, directory_buf);
  point(base, name_buf);
  point(extension, extension_buf);
  point(version, version_buf);
  return FILEUTIL_OK;
}
