// Whole-string upper and lower case by the session's rule, into a
// destination that may be the source itself.
#include "runtime/encoding/language/lang_case_rule.h"
#include "runtime/encoding/language/lang_session.h"

namespace {

using Map = char16_t (*)(const btk_lang_case_rule*, char16_t);

// Maps units until the terminator or until room - 1 units are written; a
// room below 1 has no place for the terminator and writes nothing.
int32_t map_string(const char16_t* src, char16_t* dst, int64_t room, Map map) {
  if (src == nullptr || dst == nullptr || room < 1) return 0;
  const btk_lang_case_rule* rule = btk_lang_case_rule_get();
  int64_t i = 0;
  for (; i < room - 1 && src[i] != 0; ++i) dst[i] = map(rule, src[i]);
  dst[i] = 0;
  return 1;
}

constexpr int64_t kWhole = INT64_MAX;

}  // namespace

extern "C" int32_t btk_lang_wcs_toupper(const char16_t* src, char16_t* dst) {
  return map_string(src, dst, kWhole, btk_lang_case_upper);
}

extern "C" int32_t btk_lang_wcs_toupper_n(const char16_t* src, char16_t* dst, int32_t count) {
  return map_string(src, dst, count, btk_lang_case_upper);
}

extern "C" int32_t btk_lang_wcs_tolower(const char16_t* src, char16_t* dst) {
  return map_string(src, dst, kWhole, btk_lang_case_lower);
}

extern "C" int32_t btk_lang_wcs_tolower_n(const char16_t* src, char16_t* dst, int32_t count) {
  return map_string(src, dst, count, btk_lang_case_lower);
}
