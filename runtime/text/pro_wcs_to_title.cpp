// Wide text in capitalised words: each alphanumeric run upper-case first,
// lower-case after, by the session's case rules.
#include "basictk/baselib/srcrtl/btk_port.h"
#include "runtime/encoding/language/unicode_state.h"
#include "runtime/text/pro_wstring.h"

extern "C" int32_t pro_wcs_to_title(const char16_t* source, char16_t* destination) {
  if (source == nullptr || destination == nullptr) return 0;
  bool in_run = false;
  size_t i = 0;
  for (; source[i] != 0; ++i) {
    const char16_t c = source[i];
    if (!btk_iswalnum(c)) {
      destination[i] = c;
      in_run = false;
    } else {
      destination[i] = in_run ? btk_lang_towlower(c) : btk_lang_towupper(c);
      in_run = true;
    }
  }
  destination[i] = 0;
  return 0;
}
