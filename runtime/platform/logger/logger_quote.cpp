// A logger argument as one argument of a Windows command line: the logger
// is started from a command line split by the Windows rules, so a blank or
// a quote in a value must not start another argument.
#include <string.h>

#include "runtime/platform/logger/logger_state_internal.h"

namespace {

// "key=value" in double quotes into out (room for size bytes, terminator
// included), of the first count bytes of value. A quote in the value goes
// as \", and backslashes before a quote or the closing quote are doubled:
// elsewhere a backslash stands for itself. The length written, or 0 when
// it does not fit.
size_t quote(char* out, size_t size, const char* key, const char* value, size_t count) {
  size_t at = 0;
  auto put = [&](char c, size_t times) {
    for (size_t i = 0; i < times; ++i) {
      if (at + 1 >= size) return false;
      out[at++] = c;
    }
    return true;
  };
  bool fits = put('"', 1);
  for (const char* k = key; fits && *k != '\0'; ++k) fits = put(*k, 1);
  size_t backslashes = 0;
  for (size_t i = 0; fits && i < count; ++i) {
    if (value[i] == '\\') {
      ++backslashes;
      continue;
    }
    if (value[i] == '"')
      fits = put('\\', 2 * backslashes + 1) && put('"', 1);
    else
      fits = put('\\', backslashes) && put(value[i], 1);
    backslashes = 0;
  }
  fits = fits && put('\\', 2 * backslashes) && put('"', 1);
  if (!fits) return 0;
  out[at] = '\0';
  return at;
}

}  // namespace

void logger_put_quoted(char* arg, size_t size, const char* key, const char* value) {
  size_t count = value != nullptr ? strlen(value) : 0;
  if (count > LOGGER_VALUE_MAX) count = LOGGER_VALUE_MAX;
  // A value that does not fit is cut, at a character of the value so that
  // no escape is split.
  while (quote(arg, size, key, value, count) == 0 && count > 0) --count;
}
