// Cuts a version suffix off wide text: "part.prt;2" and "part.prt.2" are
// version 2 of "part.prt".
#include "basictk/baselib/srcrtl/btk_port.h"
#include "runtime/fileutil/file_names.h"
#include "runtime/text/pro_wstring.h"

namespace {

// The decimal number at the start of text (an optional '-', then ASCII
// digits; it ends at the first other unit); 0 when it is beyond the range
// of an int, whose nearest limit would name another file. Read here, not
// through a narrow copy, so that what follows the number never matters.
int32_t read_number(const char16_t* text) {
  const bool negative = text[0] == u'-';
  int64_t value = 0;
  for (const char16_t* p = text + (negative ? 1 : 0); *p >= u'0' && *p <= u'9'; p++) {
    value = value * 10 + (*p - u'0');
    if (value > 2147483648LL) return 0;
  }
  if (negative) value = -value;
  return value >= INT32_MIN && value <= INT32_MAX ? static_cast<int32_t>(value) : 0;
}

}  // namespace

extern "C" void split_version_w(const char16_t* text, int32_t* version, char16_t* base) {
  int32_t number = 0;
  const char16_t* mark = nullptr;
  if (text != nullptr) {
    mark = pro_wcsrchr(text, u';');
    if (mark == nullptr) mark = pro_wcsrchr(text, u'.');
  }
  if (mark != nullptr && mark != text && (btk_iswdigit(mark[1]) || mark[1] == u'-')) {
    number = read_number(mark + 1);
  }
  if (version != nullptr) *version = number;
  if (base == nullptr) return;
  if (text == nullptr) {
    base[0] = u'\0';
  } else if (number != 0) {
    const size_t n = static_cast<size_t>(mark - text);
    for (size_t i = 0; i < n; i++) base[i] = text[i];
    base[n] = u'\0';
  } else if (base != text) {
    pro_wcscpy(base, text);
  }
}
