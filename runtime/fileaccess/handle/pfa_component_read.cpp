// Reading components of a handle's name: lengths, first and last bytes,
// copies into caller buffers, and the lower-cased file name.
#include <string.h>

#include <string>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileaccess/handle/pfa_handle.h"

namespace {

// The component's text and length; false for an invalid handle, an index
// outside 0 to 5 or ranges that leave the name.
bool component(const pfa* h, int32_t index, const char** text, int32_t* length) {
  *text = nullptr;
  *length = 0;
  // On failure text stays null and length 0, so callers that want only the length may ignore the
  // result.
  if (!pfa_is_valid(h) || index < 0 || index >= PFA_COMP_COUNT) return false;
  int32_t start = h->ranges[index].start, end = h->ranges[index].end;
  // An end of at most PFA_NAME_SIZE - 1 leaves a byte for the name's terminator.
  if (start < 0 || end < start || end >= PFA_NAME_SIZE) return false;
  *text = h->name + start;
  *length = end - start;
  return true;
}

}  // namespace

extern "C" int32_t pfa_component_len(const pfa* h, int32_t index) {
  const char* text;
  int32_t length;
  component(h, index, &text, &length);
  return length;
}

extern "C" int32_t pfa_has_component(const pfa* h, int32_t index) { return pfa_component_len(h, index) > 0 ? 1 : 0; }

extern "C" int32_t pfa_has_location(const pfa* h, int32_t* type) {
  if (!pfa_is_valid(h)) {
    if (type != nullptr) *type = 0;
    return 0;
  }
  if (type != nullptr) *type = h->loc_type;
  // The location components lie back to back, so one comparison of the first start with the last
  // end covers all three.
  return h->ranges[PFA_COMP_LOC1].start != h->ranges[PFA_COMP_LOC3].end ? 1 : 0;
}

static int32_t edge_char(const pfa* h, int32_t index, char* c, bool last) {
  // The handle is checked separately because component() fails alike for a bad handle and a bad
  // index. Here a bad index gives PFA_E_NOT_FOUND, the same as an empty component.
  if (!pfa_is_valid(h)) return PFA_E_NOT_VALID;
  const char* text;
  int32_t length;
  if (!component(h, index, &text, &length) || length == 0) return PFA_E_NOT_FOUND;
  if (c != nullptr) *c = last ? text[length - 1] : text[0];
  return PFA_E_NO_ERROR;
}

extern "C" int32_t pfa_component_first_char(const pfa* h, int32_t index, char* c) {
  return edge_char(h, index, c, false);
}

extern "C" int32_t pfa_component_last_char(const pfa* h, int32_t index, char* c) {
  return edge_char(h, index, c, true);
}

extern "C" int32_t pfa_get_component(const pfa* h, int32_t index, char* buf, int32_t capacity) {
  if (buf == nullptr || capacity <= 0) return PFA_E_INVALID_INPUT;
  // Emptied before the handle is checked, so a failure still leaves the caller a terminated text.
  buf[0] = '\0';
  if (!pfa_is_valid(h)) return PFA_E_NOT_VALID;
  int32_t len = 0;
  return pfa_append_component(h, index, buf, &len, capacity);
}

// Builds a longer text piece by piece: *len is the write position on entry and the new end on
// return, so successive calls need not measure buf again.
extern "C" int32_t pfa_append_component_case(const pfa* h, int32_t index, char* buf, int32_t* len, int32_t capacity,
                                             int32_t lower) {
  if (!pfa_is_valid(h) || buf == nullptr) return PFA_E_NOT_VALID;
  const char* text;
  int32_t length;
  // An empty component, a bad index or broken ranges all count as success, with buf and *len
  // unchanged.
  if (!component(h, index, &text, &length) || length == 0) return PFA_E_NO_ERROR;
  // A null or negative length means the end is searched for in buf. The search stops at capacity,
  // so an unterminated buffer gives at == capacity and is refused below.
  int32_t at = len != nullptr && *len >= 0 ? *len : static_cast<int32_t>(strnlen(buf, capacity > 0 ? capacity : 0));
  // One byte is kept for the terminator: with capacity 10 and at 6, a length of 3 fits and 4 is
  // refused. Subtracting from capacity avoids a sum that could overflow.
  if (capacity <= 0 || at >= capacity || length >= capacity - at) return PFA_E_ERROR;
  memcpy(buf + at, text, length);
  buf[at + length] = '\0';
  // Starts at the appended part, so text already in buf keeps its case.
  if (lower != 0) btk_strlwr(buf + at);
  if (len != nullptr) *len = at + length;
  return PFA_E_NO_ERROR;
}

extern "C" int32_t pfa_append_component(const pfa* h, int32_t index, char* buf, int32_t* len, int32_t capacity) {
  return pfa_append_component_case(h, index, buf, len, capacity, 0);
}

extern "C" int32_t pfa_lowercase_file_name(pfa* h) {
  if (!pfa_is_valid(h)) return PFA_E_INVALID_INPUT;
  // Base name and extension are treated as one span, from the start of the first to the end of the
  // second.
  int32_t start = h->ranges[PFA_COMP_NAME].start, end = h->ranges[PFA_COMP_EXT].end;
  if (start < 0 || end < start || end >= PFA_NAME_SIZE) return PFA_E_INVALID_INPUT;
  // The copy gives btk_strlwr a text that ends with the extension; run on the name itself, it
  // would go on into whatever follows.
  std::string part(h->name + start, end - start);
  btk_strlwr(part.data());
  // Lower-casing keeps the byte count; a text that would not is left alone.
  if (strlen(part.c_str()) == part.size()) memcpy(h->name + start, part.data(), part.size());
  return PFA_E_NO_ERROR;
}
