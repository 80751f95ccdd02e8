// Splicing text into a name buffer, and moving the component ranges after
// a component changed length.
#include <string.h>

#include <string>

#include "runtime/fileaccess/record/pfa.h"

// Replaces count bytes of a terminated name buffer at position with the source bytes from start up
// to end, and separately moves a handle's component ranges by a length difference. A negative
// start means 0, a negative end or length means "measure it". Every check comes before the first
// write, so an answer of 0 leaves the target and its length as they were. Appending is a splice at
// the end that replaces nothing. The splice never touches the ranges, and the shift never touches
// the text.
extern "C" int32_t pfa_splice_text(const char* source, int32_t start, int32_t end, int32_t source_len, char* target,
                                   int32_t position, int32_t count, int32_t* target_len, int32_t capacity) {
  if (source == nullptr || target == nullptr) return 0;
  size_t slen = source_len >= 0 ? static_cast<size_t>(source_len) : strlen(source);
  size_t from = start >= 0 ? static_cast<size_t>(start) : 0;
  size_t to = end >= 0 ? static_cast<size_t>(end) : slen;
  if (from > to || to > slen) return 0;
  size_t tlen = target_len != nullptr && *target_len >= 0 ? static_cast<size_t>(*target_len) : strlen(target);
  if (position < 0 || count < 0 || static_cast<size_t>(position) > tlen || static_cast<size_t>(count) > tlen - position)
    return 0;
  size_t n = to - from;
  size_t new_len = tlen - count + n;
  // The new length must stay below capacity to leave a byte for the terminator: capacity 8 takes 7
  // bytes.
  if (capacity <= 0 || new_len >= static_cast<size_t>(capacity)) return 0;
  // A source inside the target would move with the tail: take it first.
  std::string held;
  const char* bytes = source + from;
  uintptr_t at = reinterpret_cast<uintptr_t>(bytes), base = reinterpret_cast<uintptr_t>(target);
  if (at + n > base && at < base + tlen + 1) {
    held.assign(bytes, n);
    bytes = held.data();
  }
  size_t tail = position + count;
  // With "abcdef", position 1, count 2 and n 3, "def" moves from 3 to 4; the regions overlap,
  // hence memmove.
  if (tail < tlen && n != static_cast<size_t>(count)) memmove(target + position + n, target + tail, tlen - tail);
  memcpy(target + position, bytes, n);
  target[new_len] = '\0';
  if (target_len != nullptr) *target_len = static_cast<int32_t>(new_len);
  return 1;
}

extern "C" int32_t pfa_text_append(const char* text, char* target, int32_t* target_len) {
  if (target == nullptr) return 0;
  int32_t len = target_len != nullptr && *target_len >= 0 ? *target_len : static_cast<int32_t>(strlen(target));
  int32_t done = pfa_splice_text(text, -1, -1, -1, target, len, 0, &len, PFA_NAME_SIZE);
  if (done && target_len != nullptr) *target_len = len;
  return done;
}

extern "C" void pfa_shift_components(pfa* h, int32_t index, int32_t diff) {
  if (h == nullptr || index < 0 || index >= PFA_COMP_COUNT) return;
  h->flags &= ~PFA_FLAG_NAME_AS_LISTED;
  // The changed component keeps its start: with diff 2, 3..6 becomes 3..8 and a following 6..9
  // becomes 8..11.
  h->ranges[index].end = static_cast<int16_t>(h->ranges[index].end + diff);
  for (int32_t i = index + 1; i < PFA_COMP_COUNT; ++i) {
    h->ranges[i].start = static_cast<int16_t>(h->ranges[i].start + diff);
    h->ranges[i].end = static_cast<int16_t>(h->ranges[i].end + diff);
  }
}
