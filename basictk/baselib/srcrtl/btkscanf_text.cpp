// The text conversions of the scanf engine: words (%s, %S), characters
// (%c, %C) and scan sets (%[...]). Narrow targets take the bytes as they
// are; wide targets take one 16-bit unit per character, the input being
// decoded as UTF-8 in either running mode.
#include <errno.h>
#include <string.h>

#include "basictk/baselib/srcrtl/btkscanf.h"
#include "basictk/baselib/srcrtl/btkscanf_internal.h"
#include "emu/crt/crt_errno.h"
#include "runtime/encoding/utf/utf_primitives.h"

namespace {

constexpr char16_t kReplacement = 0xFFFD;

enum { kCharRead = 1, kBadSequence = -1 };

// Reads one UTF-8 character whose first byte is lead (looked at, not yet
// taken) into *unit and its bytes into seq. A character beyond U+FFFF has
// no single unit and becomes U+FFFD. An invalid sequence, or input that
// ends inside one, gives back what it took and sets errno 42.
int read_utf8_char(btk_scan_source* source, const btk_sink_ops* ops, int32_t lead, uint8_t* seq, int* length,
                   char16_t* unit) {
  using namespace btk_utf8;
  const int need = sequence_length(static_cast<uint32_t>(lead));
  if (need == 0) {
    errno = CRT_EILSEQ;
    return kBadSequence;
  }
  seq[0] = (uint8_t)lead;
  btk_scan_take(source);
  uint32_t value = need == 1 ? static_cast<uint32_t>(lead) : lead_bits(static_cast<uint32_t>(lead), need);
  for (int i = 1; i < need; ++i) {
    int32_t c = btk_scan_peek(source, ops);
    if (c < 0 || !fits(static_cast<uint32_t>(lead), i, static_cast<uint32_t>(c))) {
      while (i > 0) btk_scan_give_back(source, ops, seq[--i]);
      errno = CRT_EILSEQ;
      return kBadSequence;
    }
    seq[i] = (uint8_t)c;
    value = add_continuation(value, static_cast<uint32_t>(c));
    btk_scan_take(source);
  }
  *length = need;
  *unit = need == 4 ? kReplacement : static_cast<char16_t>(value);
  return kCharRead;
}

int64_t narrow_word(btk_scan_source* source, const btk_sink_ops* ops, btk_scan_spec* spec, int32_t* status) {
  char* out = (spec->flags & BTK_SCAN_SUPPRESS) ? nullptr : static_cast<char*>(spec->target);
  int64_t width = spec->width;
  int64_t taken = 0;
  while (width == 0 || taken < width) {
    int32_t c = btk_scan_peek(source, ops);
    if (c < 0 || btk_scan_is_space(c)) break;
    if (out != nullptr) *out++ = (char)c;
    btk_scan_take(source);
    ++taken;
  }
  if (out != nullptr) {
    *out = '\0';
    *status = BTK_SCAN_ASSIGNED;
  } else {
    *status = BTK_SCAN_SKIPPED;
  }
  return taken;
}

// Wide words and wide characters. A word ends at white space: a white-space
// byte, or a decoded character that the port table's iswspace calls white
// space (its bytes go back to the input). Characters take white space too.
int64_t wide_text(btk_scan_source* source, const btk_sink_ops* ops, btk_scan_spec* spec, bool word, int32_t* status) {
  char16_t* out = (spec->flags & BTK_SCAN_SUPPRESS) ? nullptr : static_cast<char16_t*>(spec->target);
  int64_t width = spec->width;
  if (!word && width == 0) width = 1;
  int64_t characters = 0;
  int64_t taken = 0;
  int result = kCharRead;
  while (width == 0 || characters < width) {
    int32_t c = btk_scan_peek(source, ops);
    if (c < 0) break;
    if (word && btk_scan_is_space(c)) break;
    uint8_t seq[4];
    int length = 0;
    char16_t unit = 0;
    result = read_utf8_char(source, ops, c, seq, &length, &unit);
    if (result != kCharRead) break;
    if (word && length > 1 && btk_iswspace(unit)) {
      while (length > 0) btk_scan_give_back(source, ops, seq[--length]);
      break;
    }
    if (out != nullptr) *out++ = unit;
    ++characters;
    taken += length;
  }
  if (result == kBadSequence || (!word && characters == 0)) {
    *status = BTK_SCAN_INPUT_FAILURE;
    if (word && out != nullptr) *out = 0;
    return taken;
  }
  if (out != nullptr) {
    if (word) *out = 0;
    *status = BTK_SCAN_ASSIGNED;
  } else {
    *status = BTK_SCAN_SKIPPED;
  }
  return taken;
}

}  // namespace

extern "C" int64_t btk_scan_string(btk_scan_source* source, const btk_sink_ops* ops, btk_scan_spec* spec,
                                   int32_t* status) {
  if (spec->flags & BTK_SCAN_WIDE) return wide_text(source, ops, spec, true, status);
  return narrow_word(source, ops, spec, status);
}

extern "C" int64_t btk_scan_chars(btk_scan_source* source, const btk_sink_ops* ops, btk_scan_spec* spec,
                                  int32_t* status) {
  if (spec->flags & BTK_SCAN_WIDE) return wide_text(source, ops, spec, false, status);
  char* out = (spec->flags & BTK_SCAN_SUPPRESS) ? nullptr : static_cast<char*>(spec->target);
  int64_t width = spec->width == 0 ? 1 : spec->width;
  int64_t taken = 0;
  while (taken < width) {
    int32_t c = btk_scan_peek(source, ops);
    if (c < 0) break;
    if (out != nullptr) *out++ = (char)c;
    btk_scan_take(source);
    ++taken;
  }
  if (taken == 0) {
    *status = BTK_SCAN_INPUT_FAILURE;
  } else {
    *status = out != nullptr ? BTK_SCAN_ASSIGNED : BTK_SCAN_SKIPPED;
  }
  return taken;
}

extern "C" int64_t btk_scan_set(btk_scan_source* source, const btk_sink_ops* ops, btk_scan_spec* spec,
                                const uint8_t* set, int32_t* status) {
  char* out = (spec->flags & BTK_SCAN_SUPPRESS) ? nullptr : static_cast<char*>(spec->target);
  int64_t width = spec->width;
  int64_t taken = 0;
  while (width == 0 || taken < width) {
    int32_t c = btk_scan_peek(source, ops);
    if (c < 0 || !set[c]) break;
    if (out != nullptr) *out++ = (char)c;
    btk_scan_take(source);
    ++taken;
  }
  if (taken == 0) {
    *status = BTK_SCAN_MATCH_FAILURE;
    return 0;
  }
  if (out != nullptr) {
    *out = '\0';
    *status = BTK_SCAN_ASSIGNED;
  } else {
    *status = BTK_SCAN_SKIPPED;
  }
  return taken;
}
