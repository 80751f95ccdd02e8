// Splits a wide file name by itself into directory, name, extension and
// version, into process-wide buffers.
#include <string.h>

#include <initializer_list>

#include "binding/startup/report/tk_dbg.h"
#include "runtime/fileaccess/winfs/pfafs.h"
#include "runtime/fileaccess/winos/pfafs_os.h"
#include "runtime/fileutil/fileutil.h"
#include "runtime/text/pro_wstring.h"
#include "runtime/fileutil/files/name_parse.h"

namespace {

// Each buffer takes a whole name of 260 units: a name ending in '\' is all
// directory, one without delimiter or dot all name, and a long version
// text is taken whole rather than cut.
char16_t directory_buf[FILEUTIL_OS_PART_UNITS];
char16_t name_buf[FILEUTIL_OS_PART_UNITS];
char16_t extension_buf[FILEUTIL_OS_PART_UNITS];
char16_t version_buf[FILEUTIL_OS_PART_UNITS];

void put(char16_t* buffer, const char16_t* start, const char16_t* end) {
  const size_t length = static_cast<size_t>(end - start);
  memcpy(buffer, start, length * sizeof(char16_t));
  buffer[length] = u'\0';
}

void point(char16_t** out, char16_t* buffer) {
  if (out != nullptr) *out = buffer[0] != u'\0' ? buffer : nullptr;
}

}  // namespace

extern "C" int32_t parse_os_filename(const char16_t* name, char16_t** directory, char16_t** base, char16_t** extension,
                                     char16_t** version) {
  if (name == nullptr) return FILEUTIL_NULL_ARGUMENT;
  const size_t length = pro_wcslen(name);
  if (length > FILEUTIL_NAME_MAX) {
    dbg_info_msg("parse_os_filename", "Filename too long");
    return FILEUTIL_BAD_NAME;
  }
  directory_buf[0] = name_buf[0] = extension_buf[0] = version_buf[0] = u'\0';
  for (char16_t** out : {directory, base, extension, version})
    if (out != nullptr) *out = nullptr;

  // Only '\' separates directories; a '/' is an ordinary unit here.
  const char16_t* end = name + length;
  const char16_t* last_delim = pro_wcsrchr(name, u'\\');
  const char16_t* rest = last_delim != nullptr ? last_delim + 1 : name;
  put(directory_buf, name, rest);

  // One leading dot belongs to the name.
  const char16_t* dot = rest[0] == u'.' ? pro_wcschr(rest + 1, u'.') : pro_wcschr(rest, u'.');
  if (dot == nullptr) {
    put(name_buf, rest, end);
  } else {
    put(name_buf, rest, dot);
    const char16_t* mark = pro_wcschr(dot + 1, u'.');
    if (mark == nullptr) mark = pro_wcschr(dot + 1, u';');
    if (mark != nullptr) {
      put(extension_buf, dot + 1, mark);
      put(version_buf, mark + 1, end);
    } else {
      put(extension_buf, dot + 1, end);
    }
    // A tail that is no version number makes the whole rest the name.
    if (!pfafs_is_version_number(version_buf)) {
      put(name_buf, rest, end);
      extension_buf[0] = version_buf[0] = u'\0';
    }
  }
  point(directory, directory_buf);
  point(base, name_buf);
  point(extension, extension_buf);
  point(version, version_buf);
  return FILEUTIL_OK;
}
