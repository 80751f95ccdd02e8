// Hebrew text in visual order: the line is cut into runs of one writing
// direction, numbers inside right-to-left runs keep their digits in reading
// order, the runs against the line's direction are reversed and mirrored
// brackets exchanged; a right-to-left line is reversed as a whole.
#include "basictk/baselib/srcrtl/btk_port.h"
#include "runtime/text/pro_wstring.h"
#include "runtime/text/pro_wstring_internal.h"

namespace {

constexpr char16_t kEscapeOpen = 0x01, kEscapeClose = 0x02;

bool ascii_letter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

bool number_separator(char16_t c) {
  return c == u'#' || c == u'$' || c == u'%' || c == u',' || c == u'.' || c == u'/' || c == u':';
}

void reverse(char16_t* text, size_t from, size_t to) {
  while (from + 1 < to) {
    const char16_t t = text[from];
    text[from++] = text[--to];
    text[to] = t;
  }
}

// The end of the escape run that opens at i: the index of its 0x02, or 0
// when another 0x01 or the line's end comes first (a lone 0x01 is an
// ordinary neutral unit).
size_t escape_close(const char16_t* line, size_t i, size_t end) {
  for (size_t j = i + 1; j < end; ++j) {
    if (line[j] == kEscapeClose) return j;
    if (line[j] == kEscapeOpen) return 0;
  }
  return 0;
}

// The run boundaries of the line's first `end` units; the runs between them
// alternate in direction, the first one (before the first boundary) in the
// line's direction. Returns the count.
size_t find_boundaries(const char16_t* line, size_t end, bool rtl_line, size_t* bounds) {
  size_t count = 0;
  bool current_rtl = rtl_line, seen_letter = false;
  size_t pending = SIZE_MAX;  // start of the neutral units since the last letter
  for (size_t i = 0; i < end; ++i) {
    const char16_t c = line[i];
    if (c == u'\t') continue;
    if (c == kEscapeOpen) {
      const size_t close = escape_close(line, i, end);
      if (close != 0) {
        if (pending == SIZE_MAX) pending = i;
        i = close;
        continue;
      }
    }
    const bool rtl_letter = btk_iswhebrew(c) != 0;
    if (!rtl_letter && !ascii_letter(c)) {
      if (btk_iswdigit(c))
        pending = SIZE_MAX;  // a digit stays with the run it follows
      else if (pending == SIZE_MAX)
        pending = i;
      continue;
    }
    if (rtl_letter != current_rtl) {
      // Neutral units between the two directions belong to the line's.
      if (rtl_letter == rtl_line)
        bounds[count++] = pending != SIZE_MAX ? pending : i;
      else
        bounds[count++] = seen_letter ? i : 0;
      current_rtl = rtl_letter;
    }
    seen_letter = true;
    pending = SIZE_MAX;
  }
  if (current_rtl != rtl_line && pending != SIZE_MAX) bounds[count++] = pending;
  return count;
}

// Reverses every number of two or more units (digits joined by separators,
// not ending in one) in [from, to); true when there was one.
bool reverse_numbers(char16_t* text, size_t from, size_t to) {
  bool found = false;
  for (size_t i = from; i < to;) {
    if (!btk_iswdigit(text[i])) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < to && (btk_iswdigit(text[j]) || number_separator(text[j]))) ++j;
    size_t last = j;
    while (number_separator(text[last - 1])) --last;
    if (last - i >= 2) {
      reverse(text, i, last);
      found = true;
    }
    i = j;
  }
  return found;
}

// Each tab-separated piece reversed in place.
void reverse_pieces(char16_t* text, size_t from, size_t to) {
  size_t piece = from;
  for (size_t i = from; i <= to; ++i) {
    if (i == to || text[i] == u'\t') {
      reverse(text, piece, i);
      piece = i + 1;
    }
  }
}

void exchange_mirrored(char16_t* text, size_t from, size_t to) {
  static const char16_t pairs[][2] = {
      {u'(', u')'}, {u'<', u'>'}, {u'[', u']'}, {u'{', u'}'}, {kEscapeOpen, kEscapeClose}};
  for (size_t i = from; i < to; ++i) {
    for (const auto& pair : pairs) {
      if (text[i] == pair[0]) {
        text[i] = pair[1];
        break;
      }
      if (text[i] == pair[1]) {
        text[i] = pair[0];
        break;
      }
    }
  }
}

}  // namespace

extern "C" int32_t pro_wcs_visual_order(const char16_t* line, char16_t** result, int32_t right_to_left) {
  if (line == nullptr || result == nullptr) return 0;
  const bool rtl_line = right_to_left != 0;
  *result = const_cast<char16_t*>(line);
  size_t end = 0;
  while (line[end] != 0 && line[end] != u'\n') ++end;
  // At most one boundary per unit, and one more at the end.
  pro_text::WorkBuffer<size_t, 32> bounds(end + 1);
  if (bounds.data() == nullptr) return 0;
  const size_t count = find_boundaries(line, end, rtl_line, bounds.data());
  if (!rtl_line && count == 0) return 0;
  char16_t* copy = pro_text::heap_copy(line, pro_text::length_of(line));
  if (copy == nullptr) return 0;
  // Run k spans [start of k, start of k + 1); run 0 starts at 0 in the
  // line's direction, and each boundary turns the direction.
  for (size_t k = 0; k <= count; ++k) {
    const size_t from = k == 0 ? 0 : bounds.data()[k - 1];
    const size_t to = k == count ? end : bounds.data()[k];
    const bool against_line = k % 2 == 1;
    const bool rtl_run = rtl_line != against_line;
    if (from >= to) continue;
    if (rtl_run) reverse_numbers(copy, from, to);
    if (against_line) reverse_pieces(copy, from, to);
    if (rtl_run) exchange_mirrored(copy, from, to);
  }
  if (rtl_line) reverse(copy, 0, pro_text::length_of(copy));
  *result = copy;
  return 1;
}
