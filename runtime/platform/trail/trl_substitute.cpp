// Substitution of "${name}" references in trail lines: one walk measures
// the result, and only a result within the line limit is built, in a work
// area, and copied back.
#include <string.h>

#include "binding/startup/report/tk_dbg.h"
#include "runtime/platform/trail/trl_variables_internal.h"
#include "runtime/text/pro_wstring.h"

namespace {

// The value of the variable named by the units, or null when none is
// defined. Names longer than any defined one are not copied at all.
const char16_t* lookup(const char16_t* name, size_t length) {
  if (length > TRL_NAME_MAX) return nullptr;
  char16_t key[TRL_NAME_MAX + 1];
  memcpy(key, name, length * sizeof(char16_t));
  key[length] = 0;
  const char16_t* value = nullptr;
  return trl_find_variable(key, &value, nullptr) == TRL_FOUND ? value : nullptr;
}

// Walks the line: text(units, count) for plain text and for references
// that stay (empty or undefined), value(text) for each defined reference.
// A "${" without a closing '}' is plain text to the end.
template <typename Text, typename Value>
void walk(const char16_t* line, const Text& text, const Value& value) {
  const char16_t* p = line;
  for (;;) {
    const char16_t* open = p;
    while (*open != 0 && !(open[0] == u'$' && open[1] == u'{')) ++open;
    const char16_t* close = *open != 0 ? pro_wcschr(open + 2, u'}') : nullptr;
    if (close == nullptr) break;
    text(p, static_cast<size_t>(open - p));
    const char16_t* name = open + 2;
    const size_t length = static_cast<size_t>(close - name);
    const char16_t* defined = length > 0 ? lookup(name, length) : nullptr;
    if (defined != nullptr)
      value(defined);
    else
      text(open, static_cast<size_t>(close + 1 - open));
    p = close + 1;
  }
  text(p, pro_wcslen(p));
}

}  // namespace

extern "C" void trl_substitute_variables(char16_t* line, int32_t line_number) {
  if (line == nullptr) return;
  size_t length = 0;
  int32_t substitutions = 0;
  walk(
      line, [&](const char16_t*, size_t n) { length += n; },
      [&](const char16_t* value) {
        length += pro_wcslen(value);
        ++substitutions;
      });
  if (substitutions == 0) return;
  if (length > TRL_LINE_MAX) {
    dbg_err_crash_fmt("trl_substitute_variables", "overflow in line %d, '%ws'", line_number, line);
    return;
  }
  // The measured length fits, but every copy still checks its room.
  char16_t work[TRL_WORK_UNITS];
  size_t n = 0;
  auto append = [&](const char16_t* units, size_t count) {
    if (count > TRL_LINE_MAX - n) return;
    memcpy(work + n, units, count * sizeof(char16_t));
    n += count;
  };
  walk(line, append, [&](const char16_t* value) { append(value, pro_wcslen(value)); });
  work[n] = 0;
  pro_wcscpy(line, work);
}
