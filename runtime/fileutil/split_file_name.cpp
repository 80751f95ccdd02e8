// The narrow splitter of a file name into directory, name, extension and
// version, into process-wide buffers that the next call overwrites.
#include <string.h>

#include "runtime/fileutil/file_names.h"
#include "runtime/fileutil/fileutil.h"

namespace {

char g_directory[FILEUTIL_DIR_BUF];
char g_name[FILEUTIL_PART_BUF];
char g_extension[FILEUTIL_PART_BUF];
char g_version[FILEUTIL_VERSION_BUF];

struct Span {
  const char* start = nullptr;
  size_t length = 0;
};

void store(char* buffer, const Span& part) {
  memcpy(buffer, part.start != nullptr ? part.start : "", part.length);
  buffer[part.length] = '\0';
}

void give(char** out, char* buffer) {
  if (out != nullptr) *out = buffer[0] != '\0' ? buffer : nullptr;
}

}  // namespace

extern "C" int32_t split_file_name(const char* name, char** directory, char** base, char** extension, char** version) {
  if (name == nullptr) name = "";
  const size_t length = strlen(name);
  if (length > FILEUTIL_NAME_MAX) return FILEUTIL_BAD_NAME;

  // Only '\' delimits here; '/' is an ordinary character of the name.
  Span dir, stem, ext, ver;
  const char* rest = name;
  if (const char* last = strrchr(name, '\\')) {
    dir = {name, static_cast<size_t>(last + 1 - name)};
    rest = last + 1;
  }
  const char* end = name + length;
  // A leading dot belongs to the name.
  const char* dot = strchr(rest, '.');
  if (dot == rest) dot = strchr(rest + 1, '.');
  if (dot == nullptr) {
    stem = {rest, static_cast<size_t>(end - rest)};
  } else {
    stem = {rest, static_cast<size_t>(dot - rest)};
    // A ';' counts only when no second dot follows the extension's.
    const char* mark = strchr(dot + 1, '.');
    if (mark == nullptr) mark = strchr(dot + 1, ';');
    if (mark == nullptr) {
      ext = {dot + 1, static_cast<size_t>(end - dot - 1)};
    } else {
      ext = {dot + 1, static_cast<size_t>(mark - dot - 1)};
      ver = {mark + 1, static_cast<size_t>(end - mark - 1)};
    }
  }
  // A part that does not fit its buffer changes nothing.
  if (stem.length >= sizeof g_name || ext.length >= sizeof g_extension || ver.length >= sizeof g_version)
    return FILEUTIL_BAD_NAME;

  store(g_directory, dir);
  store(g_name, stem);
  store(g_extension, ext);
  store(g_version, ver);
  give(directory, g_directory);
  give(base, g_name);
  give(extension, g_extension);
  give(version, g_version);
  return FILEUTIL_OK;
}
