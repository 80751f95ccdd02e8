// The constructors of the tagged value record.
#include "runtime/fileaccess/record/pfa_tagged_value.h"

namespace {

// Fills a record the caller owns and returns the same pointer, so a call can stand inside an
// expression. Three helpers cover the tags that carry an int, a 64-bit value or nothing; tags 7
// and 8 write every field themselves. The record is written without a null check, so v must point
// to one.
pfa_tagged_value* with_int(pfa_tagged_value* v, int32_t tag, int32_t int_value) {
  v->tag = tag;
  // Writes only four bytes of the union; the other half of value keeps its old bits, so tags 0 and
  // 6 must be read through int_value.
  v->int_value = int_value;
  return v;
}

pfa_tagged_value* with_value(pfa_tagged_value* v, int32_t tag, int64_t value) {
  v->tag = tag;
  v->value = value;
  return v;
}

pfa_tagged_value* tag_only(pfa_tagged_value* v, int32_t tag) {
  // An earlier value stays in the record, so a reader has to go by the tag.
  v->tag = tag;
  return v;
}

}  // namespace

extern "C" pfa_tagged_value* pfa_tagged_tag0(pfa_tagged_value* v, int32_t int_value) {
  return with_int(v, 0, int_value);
}
extern "C" pfa_tagged_value* pfa_tagged_tag6(pfa_tagged_value* v, int32_t int_value) {
  return with_int(v, 6, int_value);
}
extern "C" pfa_tagged_value* pfa_tagged_tag1(pfa_tagged_value* v, int64_t value) { return with_value(v, 1, value); }
extern "C" pfa_tagged_value* pfa_tagged_tag2(pfa_tagged_value* v, int64_t value) { return with_value(v, 2, value); }
extern "C" pfa_tagged_value* pfa_tagged_tag5(pfa_tagged_value* v, int64_t value) { return with_value(v, 5, value); }
extern "C" pfa_tagged_value* pfa_tagged_tag12(pfa_tagged_value* v, int64_t value) { return with_value(v, 12, value); }
extern "C" pfa_tagged_value* pfa_tagged_tag3(pfa_tagged_value* v) { return tag_only(v, 3); }
extern "C" pfa_tagged_value* pfa_tagged_tag9(pfa_tagged_value* v) { return tag_only(v, 9); }
extern "C" pfa_tagged_value* pfa_tagged_tag10(pfa_tagged_value* v) { return tag_only(v, 10); }
extern "C" pfa_tagged_value* pfa_tagged_tag11(pfa_tagged_value* v) { return tag_only(v, 11); }

extern "C" pfa_tagged_value* pfa_tagged_tag7(pfa_tagged_value* v, int64_t value, int32_t count) {
  v->tag = 7;
  v->value = value;
  v->count = count;
  // Cleared so that a record reused after tag 8 does not carry its further values along.
  v->first = 0;
  v->second = 0;
  return v;
}

extern "C" pfa_tagged_value* pfa_tagged_tag8(pfa_tagged_value* v, int64_t value, int32_t count, int64_t first,
                                             int64_t second) {
  v->tag = 8;
  v->value = value;
  v->count = count;
  v->first = first;
  v->second = second;
  return v;
}
