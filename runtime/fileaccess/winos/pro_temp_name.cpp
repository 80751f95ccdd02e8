// Unique temporary file names: candidates of the port table's generator,
// which is handed the asked directory itself (the environment is never
// changed: other threads read and set it), made portable (the last element
// past the prefix in lower-case name characters).
#include <ctype.h>
#include <stdlib.h>
#include <string.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "runtime/fileaccess/winos/pfafs_os.h"
#include "runtime/fileaccess/winos/pro_temp_name.h"
#include "runtime/fileutil/fileutil.h"
#include "runtime/text/pro_strutil.h"

namespace {

constexpr int32_t kTries = 1024;

// Replaces every byte of the last element past the prefix that is not a
// name character by '_' and lower-cases the letters: true when a byte was
// replaced (lower-casing alone does not count).
bool make_portable(char* candidate, size_t prefix_length) {
  // The element starts after the later separator of either kind: the
  // generator joins with '\' a directory that may be written with '/'.
  char* slash = strrchr(candidate, '/');
  char* backslash = strrchr(candidate, '\\');
  char* element = slash == nullptr || (backslash != nullptr && backslash > slash) ? backslash : slash;
  element = element != nullptr ? element + 1 : candidate;
  const size_t length = strlen(element);
  bool replaced = false;
  for (size_t i = prefix_length < length ? prefix_length : length; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(element[i]);
    if (pro_is_name_char(c) == 0) {
      element[i] = '_';
      replaced = true;
    } else if (c >= 'A' && c <= 'Z') {
      element[i] = static_cast<char>(tolower(c));
    }
  }
  return replaced;
}

bool exists(const char* name) {
  struct _stat64i32 status;
  return btk_stat(name, &status) == 0;
}

}  // namespace

extern "C" int32_t pro_temp_name(const char* directory, const char* prefix, const char* extension, char* out) {
  if (out == nullptr) return 0;
  const size_t extension_length = extension != nullptr ? strlen(extension) : 0;
  if (extension_length >= FILEUTIL_DIR_BUF) return 0;

  const size_t prefix_length = prefix != nullptr ? strlen(prefix) : 0;
  bool found = false;
  for (int32_t i = 0; i < kTries && !found; ++i) {
    char* candidate = pfafs_tempnam(directory, prefix);
    if (candidate == nullptr) continue;
    const bool replaced = make_portable(candidate, prefix_length);
    const size_t length = strlen(candidate);
    // Out holds FILEUTIL_DIR_BUF bytes; a longer name is no candidate.
    if (length + extension_length < FILEUTIL_DIR_BUF) {
      if (extension_length > 0) {
        memcpy(out, candidate, length);
        memcpy(out + length, extension, extension_length + 1);
        found = !exists(out);
      } else if (!replaced || !exists(candidate)) {
        memcpy(out, candidate, length + 1);
        found = true;
      }
    }
    free(candidate);
  }

  return found ? 1 : 0;
}
