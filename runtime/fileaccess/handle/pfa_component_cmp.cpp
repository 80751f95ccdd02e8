// Comparing a component with a text or with the same component of another
// handle: lengths first, then the bytes.
#include <string.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "runtime/fileaccess/handle/pfa_components.h"

namespace {

// The text points into the whole name and does not end where the component does, so it is usable
// only together with the component's length. A length of 0 also covers an invalid handle or index,
// and then the ranges are not read.
const char* component_text(const pfa* h, int32_t index) {
  return pfa_component_len(h, index) > 0 ? h->name + h->ranges[index].start : "";
}

int32_t compare(const pfa* h, int32_t index, const char* text, int32_t length, bool fold) {
  if (text == nullptr) text = "";
  if (length < 0) length = static_cast<int32_t>(strlen(text));
  int32_t own = pfa_component_len(h, index);
  // The order is by length, not alphabetical: "abc" against "zz" gives 3 - 2 = 1, although 'a'
  // sorts before 'z'.
  if (own != length) return own - length;
  // Two empty texts are equal. An invalid handle counts as empty, so it too compares equal to an
  // empty text.
  if (length == 0) return 0;
  const char* mine = component_text(h, index);
  return fold ? btk_strnicmp(mine, text, static_cast<size_t>(length)) : memcmp(mine, text, static_cast<size_t>(length));
}

}  // namespace

extern "C" int32_t pfa_component_cmp(const pfa* h, int32_t index, const char* text, int32_t length) {
  return compare(h, index, text, length, false);
}

extern "C" int32_t pfa_component_icmp(const pfa* h, int32_t index, const char* text, int32_t length) {
  return compare(h, index, text, length, true);
}

extern "C" int32_t pfa_component_cmp_pfa(const pfa* h, const pfa* other, int32_t index) {
  return compare(h, index, component_text(other, index), pfa_component_len(other, index), false);
}

extern "C" int32_t pfa_component_icmp_pfa(const pfa* h, const pfa* other, int32_t index) {
  return compare(h, index, component_text(other, index), pfa_component_len(other, index), true);
}

// The match is by bytes, with case, and does not stop at separators: "a/b" is a prefix of "a/bc".
// An empty component is a prefix of everything, even of an invalid handle's.
extern "C" int32_t pfa_component_is_prefix(const pfa* h, const pfa* other, int32_t index) {
  int32_t own = pfa_component_len(h, index);
  if (own == 0) return 1;
  if (own > pfa_component_len(other, index)) return 0;
  return memcmp(component_text(h, index), component_text(other, index), static_cast<size_t>(own)) == 0 ? 1 : 0;
}
