// Definitions of trail variables from "name value" texts.
#include "basictk/baselib/srcrtl/btk_port.h"
#include "runtime/platform/trail/trl_variables_internal.h"
#include "runtime/text/pro_wstring.h"

extern "C" int32_t trl_define_variable(int32_t, const char16_t* text, void*) {
  if (text == nullptr) return TRL_BAD_ARGUMENT;
  if (text[0] == 0) return TRL_EMPTY;
  // The parser cuts the name in a copy: a text that does not fit the work
  // area is refused before anything is copied.
  size_t length = 0;
  while (length < TRL_WORK_UNITS && text[length] != 0) ++length;
  if (length >= TRL_WORK_UNITS) return TRL_BAD_ARGUMENT;
  char16_t work[TRL_WORK_UNITS];
  pro_wcscpy(work, text);

  // The first unit belongs to the name whatever it is.
  char16_t* end = work + 1;
  while (*end != 0 && *end != u'}' && btk_iswspace(*end) == 0) ++end;
  if (*end == u'}') return TRL_BAD_ARGUMENT;
  char16_t* value = end;
  if (*end != 0) {
    *end = 0;
    value = end + 1;
    while (*value != 0 && btk_iswspace(*value) != 0) ++value;
  }
  const int32_t status = trl_set_variable(work, value);
  return status == TRL_FOUND ? TRL_OK : status;
}
