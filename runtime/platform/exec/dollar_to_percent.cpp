// "$NAME" references of set variables rewritten "%NAME%", so that the
// command interpreter expands them.
#include <string.h>

#include <string>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "runtime/platform/exec/pro_exec.h"

namespace {

// Digits count even in first place, so "$1" is looked up as a variable named "1".
bool name_unit(char16_t c) {
  return c == u'_' || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// Names are ASCII, so their narrow form is unit by unit.
bool is_set(const char16_t* name, size_t length) {
  std::string narrow(name, name + length);
  return btk_getenv(narrow.c_str()) != nullptr;
}

}  // namespace

// False means a bad argument or too little room; out may then hold a partial text without a
// terminator.
bool pro_exec_dollar_to_percent(const char16_t* text, char16_t* out, int32_t out_size) {
  if (text == nullptr || out == nullptr || out_size < 1) return false;
  int32_t used = 0;
  auto put = [&](const char16_t* units, size_t n) {
    // Refusing n equal to the room left keeps one unit for the terminator: an out_size of 4 takes
    // "abc" but no fourth unit.
    if (n >= static_cast<size_t>(out_size - used)) return false;
    memcpy(out + used, units, n * sizeof(char16_t));
    used += static_cast<int32_t>(n);
    return true;
  };
  while (*text != 0) {
    if (*text != u'$') {
      if (!put(text++, 1)) return false;
      continue;
    }
    const char16_t* name = text + 1;
    size_t length = 0;
    while (name_unit(name[length])) ++length;
    // With A set and B not, "$A/$B" becomes "%A%/$B"; in "$$A" the first dollar has an empty name
    // and is copied alone.
    if (length > 0 && is_set(name, length)) {
      if (!put(u"%", 1) || !put(name, length) || !put(u"%", 1)) return false;
    } else if (!put(text, length + 1)) {
      return false;
    }
    text = name + length;
  }
  out[used] = 0;
  return true;
}
