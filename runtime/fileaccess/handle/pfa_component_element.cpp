// The last element of a component: the text after its last separator,
// a trailing separator left out ("a/b/" gives "b").
#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileaccess/record/pfa.h"

// start and end are offsets into the handle's whole name, not into the component. With "a/b/" at
// 10 to 14, the trailing separator moves last to 13, from walks back to 12, and the result is 12
// to 13.
extern "C" int32_t pfa_component_last_element(const pfa* h, int32_t index, char separator, int32_t* start,
                                              int32_t* end) {
  if (start != nullptr) *start = 0;
  if (end != nullptr) *end = 0;
  int32_t length = pfa_component_len(h, index);
  if (length == 0) return 0;
  int32_t first = h->ranges[index].start;
  int32_t last = h->ranges[index].end;
  // Just one trailing separator is left out, so "a//" has an empty last element and gives 0.
  if (h->name[last - 1] == separator) --last;
  int32_t from = last;
  while (from > first && h->name[from - 1] != separator) --from;
  if (start != nullptr) *start = from;
  if (end != nullptr) *end = last;
  return last > from ? 1 : 0;
}

// buf is read as well as written, so it must hold a text before the call.
extern "C" int32_t pfa_component_last_element_copy(const pfa* h, int32_t index, char separator, char* buf) {
  int32_t from = 0, to = 0;
  if (buf == nullptr || !pfa_component_last_element(h, index, separator, &from, &to)) return 0;
  return pfa_splice_text(h->name, from, to, -1, buf, 0, 0, nullptr, PFA_NAME_SIZE);
}
