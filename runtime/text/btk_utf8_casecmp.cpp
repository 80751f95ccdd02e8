// Case-free comparison of two UTF-8 texts: bytes are compared as they stand,
// and only where they differ is the character on one side replaced by its
// full case folding, read from a buffer, before the comparison goes on.
#include <errno.h>
#include <unicode/ucasemap.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include "runtime/encoding/language/unicode_state.h"
#include "runtime/encoding/utf/utf_primitives.h"
#include "runtime/text/btk_utf8_rtl.h"

namespace {

using btk_utf8::is_continuation;

struct Side {
  const unsigned char* start;  // the text
  const unsigned char* pos;    // next byte of the current level
  const unsigned char* limit;  // end of the current level; null: up to a zero byte
  bool folded;                 // reading a folding
  const unsigned char* saved_pos;
  const unsigned char* saved_limit;
  bool escape;  // inside a 0x01 ... 0x02 run
  unsigned char fold[4 * 32];
};

void init(Side* s, const char* text, int32_t length) {
  s->start = s->pos = reinterpret_cast<const unsigned char*>(text);
  s->limit = length < 0 ? nullptr : s->start + length;
  s->folded = false;
  // Read only while a folding is read, which sets them; cleared so that no
  // path, as the compiler sees the loop, reads them unset.
  s->saved_pos = nullptr;
  s->saved_limit = nullptr;
  s->escape = false;
}

// The side's current byte, or -1 when it has ended; a folding level that is
// used up gives way to the text after the folded character.
int peek(Side* s) {
  for (;;) {
    if ((s->limit == nullptr || s->pos < s->limit) && *s->pos != 0) return *s->pos;
    if (!s->folded) return -1;
    s->folded = false;
    s->pos = s->saved_pos;
    s->limit = s->saved_limit;
  }
}

void advance(Side* s, int byte) {
  ++s->pos;
  if (byte == 0x01)
    s->escape = true;
  else if (byte == 0x02)
    s->escape = false;
}

// The full case folding of a code point as UTF-8 into out (room for 31
// units); its length, or 0 when the character has no folding of its own.
int32_t fold(uint32_t code_point, unsigned char* out) {
  UChar source[2];
  int32_t source_length = 0;
  U16_APPEND_UNSAFE(source, source_length, code_point);
  UChar folded[32];
  UErrorCode error = U_ZERO_ERROR;
  int32_t n = u_strFoldCase(folded, 31, source, source_length, U_FOLD_CASE_DEFAULT, &error);
  if (U_FAILURE(error) || n <= 0 || n > 31) return 0;
  if (n == source_length && u_memcmp(folded, source, n) == 0) return 0;
  // The session's case map folds the same way; it is used when the start-up
  // opened one.
  UCaseMap* map = btk_lang_detected.case_map;
  char* text = reinterpret_cast<char*>(out);
  if (map != nullptr) {
    char in[4];
    int32_t in_length = static_cast<int32_t>(btk_utf8::put(in, code_point) - in);
    error = U_ZERO_ERROR;
    int32_t m = ucasemap_utf8FoldCase(map, text, 4 * 31, in, in_length, &error);
    if (U_SUCCESS(error) && m > 0) return m;
  }
  char* o = text;
  for (int32_t i = 0; i < n;) {
    UChar32 c;
    U16_NEXT(folded, i, n, c);
    o = btk_utf8::put(o, static_cast<uint32_t>(c));
  }
  return static_cast<int32_t>(o - text);
}

// The continuation bytes just before the side's current byte on its base
// level: how far back the character under that byte may begin.
ptrdiff_t lead_distance(const Side* s) {
  if (s->folded) return 0;
  const unsigned char* p = s->pos;
  while (p > s->start && is_continuation(*p)) --p;
  return s->pos - p;
}

// Replaces the character under the side's differing byte by its folding.
// The other side steps back as far as this one did, so both restart at the
// start of the character. False when the side cannot fold there.
bool try_fold(Side* me, Side* other) {
  if (me->folded) return false;
  const unsigned char* p = me->pos - lead_distance(me);
  uint32_t code_point;
  int32_t length;
  if (*p < 0x80) {
    code_point = *p;
    length = 1;
  } else {
    int32_t room = me->limit == nullptr ? 4 : static_cast<int32_t>(me->limit - p);
    if (room > 4) room = 4;
    length = btk_utf8_seq_to_ucs4_nul(&code_point, reinterpret_cast<const char*>(p), room);
    if (length < 0) {
      errno = -length;
      return false;
    }
  }
  // A continuation byte that the character found does not reach is a
  // stray byte, a character of its own with no folding. Folding the
  // character before it instead would restart the compare where it was
  // and never end.
  if (p + length <= me->pos) return false;
  int32_t folded_length = fold(code_point, me->fold);
  if (folded_length == 0) return false;
  const ptrdiff_t back = me->pos - p;
  me->saved_pos = p + length;
  me->saved_limit = me->limit;
  me->pos = me->fold;
  me->limit = me->fold + folded_length;
  me->folded = true;
  const unsigned char* floor = other->folded ? other->fold : other->start;
  other->pos = other->pos - back < floor ? floor : other->pos - back;
  return true;
}

}  // namespace

extern "C" int32_t btk_utf8_casecmp(const char* a, int32_t length_a, const char* b, int32_t length_b, uint32_t options,
                                    int32_t* status) {
  (void)options;  // default folding; there is no Turkic variant here
  (void)status;
  Side s1, s2;
  init(&s1, a, length_a);
  init(&s2, b, length_b);
  for (;;) {
    int c1 = peek(&s1);
    int c2 = peek(&s2);
    if (c1 == c2) {
      if (c1 < 0) return 0;
      advance(&s1, c1);
      advance(&s2, c2);
      continue;
    }
    if (c1 < 0 || c2 < 0) {
      // A text that ends inside a character of the other (a cut-short
      // sequence that matched its first bytes) meets that character's
      // folding. At a character boundary nothing can change the result.
      Side* live = c1 < 0 ? &s2 : &s1;
      Side* ended = c1 < 0 ? &s1 : &s2;
      if (!s1.escape && !s2.escape && lead_distance(live) > 0 && try_fold(live, ended)) continue;
      return c1 < 0 ? -1 : 1;
    }
    if (s1.escape || s2.escape) return c1 - c2;
    // The side whose character began further back folds first, so that the
    // other side steps back onto a character boundary of its own. In
    // well-formed text both began equally far back and side 1 goes first;
    // they differ only where a cut-short or stray sequence on one side
    // matched the first bytes of a character on the other.
    Side* first = &s1;
    Side* second = &s2;
    if (lead_distance(&s2) > lead_distance(&s1)) first = &s2, second = &s1;
    if (try_fold(first, second)) continue;
    if (try_fold(second, first)) continue;
    return c1 - c2;
  }
}
