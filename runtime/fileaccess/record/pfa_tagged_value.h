// A small record of a tag and up to four values, and its constructors: each
// sets the tag, stores what that tag carries and returns the record; the
// fields a constructor does not name keep what they held.
#pragma once
#include <stdint.h>

typedef struct pfa_tagged_value {
  int32_t tag;
  union {
    int64_t value;
    int32_t int_value;  // tags 0 and 6: the low 32 bits of value
  };
  int32_t count;
  int64_t first;
  int64_t second;
} pfa_tagged_value;

#ifdef __cplusplus
extern "C" {
#endif

// Tags 0 and 6: a 32-bit integer.
pfa_tagged_value* pfa_tagged_tag0(pfa_tagged_value* v, int32_t int_value);
pfa_tagged_value* pfa_tagged_tag6(pfa_tagged_value* v, int32_t int_value);
// Tags 1, 2, 5 and 12: a 64-bit value.
pfa_tagged_value* pfa_tagged_tag1(pfa_tagged_value* v, int64_t value);
pfa_tagged_value* pfa_tagged_tag2(pfa_tagged_value* v, int64_t value);
pfa_tagged_value* pfa_tagged_tag5(pfa_tagged_value* v, int64_t value);
pfa_tagged_value* pfa_tagged_tag12(pfa_tagged_value* v, int64_t value);
// Tags 3, 9, 10 and 11: the tag alone.
pfa_tagged_value* pfa_tagged_tag3(pfa_tagged_value* v);
pfa_tagged_value* pfa_tagged_tag9(pfa_tagged_value* v);
pfa_tagged_value* pfa_tagged_tag10(pfa_tagged_value* v);
pfa_tagged_value* pfa_tagged_tag11(pfa_tagged_value* v);
// Tag 7: a 64-bit value and a count, both further values 0.
pfa_tagged_value* pfa_tagged_tag7(pfa_tagged_value* v, int64_t value, int32_t count);
// Tag 8: a 64-bit value, a count and both further values.
pfa_tagged_value* pfa_tagged_tag8(pfa_tagged_value* v, int64_t value, int32_t count, int64_t first, int64_t second);

#ifdef __cplusplus
}
#endif
