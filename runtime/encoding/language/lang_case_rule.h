// The rule the session's case mapping follows: whether the accented Latin-1
// letters are mapped, and the bounds of their lower- and upper-case ranges.
// For the case mappings of runtime/encoding/language and
// runtime/encoding/session.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct btk_lang_case_rule {
  int32_t latin1;    // 1 when the Latin-1 letters are mapped
  int32_t language;  // the session language the decision was taken for
  char16_t lower_first, lower_last, lower_skip;
  char16_t upper_first, upper_last, upper_skip;
} btk_lang_case_rule;

// The rule, taken on the first call and never revised.
const btk_lang_case_rule* btk_lang_case_rule_get(void);

// Upper and lower case of one unit under a rule.
static inline char16_t btk_lang_case_upper(const btk_lang_case_rule* r, char16_t c) {
  if (c >= u'a' && c <= u'z') return (char16_t)(c - 32);
  if (r->latin1 && c >= r->lower_first && c <= r->lower_last && c != r->lower_skip) return (char16_t)(c - 32);
  return c;
}

static inline char16_t btk_lang_case_lower(const btk_lang_case_rule* r, char16_t c) {
  if (c >= u'A' && c <= u'Z') return (char16_t)(c + 32);
  if (r->latin1 && c >= r->upper_first && c <= r->upper_last && c != r->upper_skip) return (char16_t)(c + 32);
  return c;
}

static inline int btk_lang_case_is_upper(const btk_lang_case_rule* r, char16_t c) {
  return (c >= u'A' && c <= u'Z') || (r->latin1 && c >= r->upper_first && c <= r->upper_last && c != r->upper_skip);
}

static inline int btk_lang_case_is_lower(const btk_lang_case_rule* r, char16_t c) {
  return (c >= u'a' && c <= u'z') || (r->latin1 && c >= r->lower_first && c <= r->lower_last && c != r->lower_skip);
}

#ifdef __cplusplus
}
#endif
