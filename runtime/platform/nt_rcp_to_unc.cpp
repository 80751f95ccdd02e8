// Remote-copy paths ("host:d:path") as UNC paths ("\\host\d$\path").
#include <ctype.h>
#include <string.h>

#include "runtime/platform/console/nt_printf.h"
#include "runtime/platform/nt_console.h"

namespace {

enum { kResultSize = 1024 };

// The translation of the last call that changed or copied its input.
char g_result[kResultSize];

bool is_letter(char c) { return isalpha(static_cast<unsigned char>(c)) != 0; }

// Appends text to the result at *at; false when it would not fit with the
// terminator.
bool append(size_t* at, const char* text, size_t length) {
  if (length >= kResultSize - *at) return false;
  memcpy(g_result + *at, text, length);
  *at += length;
  g_result[*at] = '\0';
  return true;
}

// A copy of the input; a path longer than the buffer is given back as it
// is rather than cut.
const char* copy_of(const char* path) {
  size_t at = 0;
  return append(&at, path, strlen(path)) ? g_result : path;
}

}  // namespace

extern "C" const char* nt_rcp_to_unc(const char* path) {
  if (path == nullptr) return nullptr;
  const char* first = strchr(path, ':');
  if (first == nullptr) {
    nt_printf("No host specifiers in rcp cmd - \"%s\", no translation.\n", path);
    return path;
  }
  const char* second = strchr(first + 1, ':');
  const bool drive_path = first == path + 1 && is_letter(path[0]);
  if (second == nullptr && !drive_path) {
    nt_printf("No drive specifier in rcp cmd - \"%s\", no translation.\n", path);
    return path;
  }
  if (second == nullptr || second != first + 2 || !is_letter(first[1])) return copy_of(path);

  // \\host\d$\path, with no second backslash when the path brings one.
  const char* rest = second + 1;
  size_t at = 0;
  const char drive[3] = {first[1], '$', '\0'};
  const bool fits = append(&at, "\\\\", 2) && append(&at, path, static_cast<size_t>(first - path)) &&
                    append(&at, "\\", 1) && append(&at, drive, 2) && (rest[0] == '\\' || append(&at, "\\", 1)) &&
                    append(&at, rest, strlen(rest));
  // A translation that does not fit is not made: the input goes back as it is.
  return fits ? g_result : path;
}
