// Expansion of "$name" environment references in trail-variable values,
// into a bounded work area: each piece is measured before it is copied.
#include <string.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "runtime/encoding/strings/btk_conv.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/platform/trail/trl_variables_internal.h"
#include "runtime/text/pro_wstring.h"

namespace {

// Bytes of the narrow name handed to the environment, terminator included.
constexpr size_t kNarrowName = 256;

bool name_unit(char16_t unit) { return unit == u'_' || btk_iswalnum(unit) != 0; }

// The result so far: out holds n units and room is checked before each
// append; once something did not fit, nothing more is taken.
struct Area {
  char16_t* out;
  size_t capacity;
  size_t n;
  bool full;

  void append(const char16_t* units, size_t count) {
    if (full || count >= capacity - n) {
      full = true;
      return;
    }
    memcpy(out + n, units, count * sizeof(char16_t));
    n += count;
  }
};

// Appends the value of the environment variable named by the units, if
// any. Names whose narrow form needs more than 255 bytes find nothing, and
// so does a name that does not convert.
void append_environment(Area* area, const char16_t* name, size_t length) {
  if (length == 0 || length >= kNarrowName) return;
  char16_t wide_name[kNarrowName];
  memcpy(wide_name, name, length * sizeof(char16_t));
  wide_name[length] = 0;
  char narrow[kNarrowName];
  if (btk_wstr_to_str_sized(narrow, static_cast<int32_t>(kNarrowName), wide_name) == nullptr) return;
  const char* value = btk_getenv(narrow);
  if (value == nullptr) return;
  // The wide form never has more units than the narrow one has bytes; a
  // long value is converted on the heap and measured before it is copied.
  const size_t bytes = strlen(value);
  char16_t small[TRL_WORK_UNITS];
  char16_t* wide = small;
  if (bytes >= TRL_WORK_UNITS) {
    wide = static_cast<char16_t*>(memmgr_getmem(static_cast<uint32_t>((bytes + 1) * sizeof(char16_t))));
    if (wide == nullptr) {
      area->full = true;
      return;
    }
  }
  // A value that does not convert gives what converted before the fault.
  wide[0] = 0;
  btk_str_to_wstr(wide, value);
  area->append(wide, pro_wcslen(wide));
  if (wide != small) memmgr_freemem(wide);
}

}  // namespace

int32_t trl_expand_env_into(const char16_t* text, char16_t* out, int32_t capacity) {
  if (capacity < 1) return 0;
  Area area{out, static_cast<size_t>(capacity), 0, false};
  const char16_t* p = text;
  while (!area.full) {
    const char16_t* dollar = pro_wcschr(p, u'$');
    if (dollar == nullptr) {
      area.append(p, pro_wcslen(p));
      break;
    }
    area.append(p, static_cast<size_t>(dollar - p));
    const char16_t* name = dollar + 1;
    const char16_t* end = name;
    while (*end != 0 && name_unit(*end)) ++end;
    append_environment(&area, name, static_cast<size_t>(end - name));
    p = end;
  }
  out[area.full ? 0 : area.n] = 0;
  return area.full ? 0 : 1;
}

extern "C" void trl_expand_env(char16_t* text) {
  if (text == nullptr) return;
  char16_t expanded[TRL_WORK_UNITS];
  if (trl_expand_env_into(text, expanded, TRL_WORK_UNITS)) pro_wcscpy(text, expanded);
}
