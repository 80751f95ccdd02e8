// Replacing, appending and copying components of a handle's name.
#include <string.h>

#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/record/pfa_status.h"
#include "runtime/fileaccess/record/pfa_attach.h"
#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileaccess/record/pfa.h"
#include "runtime/fileaccess/handle/pfa_handle.h"

namespace {

bool sound_index(int32_t index) { return index >= 0 && index < PFA_COMP_COUNT; }

// The name's length as its last range gives it.
int32_t name_length(const pfa* h) { return h->ranges[PFA_COMP_COUNT - 1].end; }

}  // namespace

// The length is cut, the ranges and the fit are checked, attached data is released if asked, and
// only then is the name spliced and the ranges moved. text must be readable up to length bytes or
// its NUL.
extern "C" int32_t pfa_put_component_len(pfa* h, int32_t index, const char* text, int32_t length, int32_t drop) {
  if (text == nullptr || !pfa_is_valid(h) || !sound_index(index) || length < 0) return PFA_E_INVALID_INPUT;
  // A NUL would end the name's text early and break the ranges.
  length = static_cast<int32_t>(strnlen(text, static_cast<size_t>(length)));
  int32_t start = h->ranges[index].start;
  int32_t old = h->ranges[index].end - start;
  // Replacing nothing by nothing returns before the release below, so attached data survives even
  // with drop set.
  if (length == 0 && old == 0) return PFA_E_NO_ERROR;
  int32_t total = name_length(h);
  if (start < 0 || old < 0 || start + old > total || total >= PFA_NAME_SIZE) return PFA_E_INVALID_INPUT;
  // The fit is known before anything is released: a refused replacement
  // leaves the handle and its attached data as they were.
  if (total - old + length >= PFA_NAME_SIZE) return PFA_E_INVALID_INPUT;
  // Attached data belongs to the old name, so it goes when the name changes. The location is
  // called first, while the attributes are still on the handle.
  if (drop != 0 && h->attrs != nullptr) {
    pfaloc_call_F(h, PfaFree);
    attr_list_free(&h->attrs);
  }
  int32_t new_total = total;
  if (!pfa_splice_text(text, 0, length, length, h->name, start, old, &new_total, PFA_NAME_SIZE))
    return PFA_E_INVALID_INPUT;
  // A 5-byte component replaced by 2 bytes moves the ranges by -3. Without this the later
  // components would be read from the wrong offsets, and name_length, which trusts the last range,
  // would be wrong too.
  pfa_shift_components(h, index, new_total - total);
  return PFA_E_NO_ERROR;
}

extern "C" int32_t pfa_put_component(pfa* h, int32_t index, const char* text) {
  if (text == nullptr) return PFA_E_INVALID_INPUT;
  // A text of PFA_NAME_SIZE bytes or more is measured as exactly that size, which the fit check
  // then refuses, so it is never stored shortened.
  return pfa_put_component_len(h, index, text, static_cast<int32_t>(strnlen(text, PFA_NAME_SIZE)), 1);
}

// Attached data stays on the handle here, whereas pfa_put_component releases it.
extern "C" int32_t pfa_append_to_component(pfa* h, int32_t index, const char* text) {
  if (!pfa_is_valid(h)) return PFA_E_NOT_VALID;
  if (!sound_index(index) || text == nullptr) return PFA_E_INVALID_INPUT;
  int32_t total = name_length(h);
  int32_t added = static_cast<int32_t>(strnlen(text, PFA_NAME_SIZE));
  if (added == 0) return PFA_E_NO_ERROR;
  // The text goes in at the component's end with 0 bytes replaced, so whatever follows in the name
  // is pushed back by added bytes.
  if (!pfa_splice_text(text, 0, added, added, h->name, h->ranges[index].end, 0, &total, PFA_NAME_SIZE))
    return PFA_E_ERROR;
  pfa_shift_components(h, index, added);
  return PFA_E_NO_ERROR;
}

// A NUL character makes an empty text, which is accepted and changes nothing.
extern "C" int32_t pfa_append_char_to_component(pfa* h, int32_t index, char c) {
  const char text[2] = {c, '\0'};
  return pfa_append_to_component(h, index, text);
}

extern "C" int32_t pfa_copy_component(const pfa* h, pfa* target, int32_t index) {
  if (!pfa_is_valid(h) || !pfa_is_valid(target)) return PFA_E_NOT_VALID;
  if (!sound_index(index)) return PFA_E_INVALID_INPUT;
  int32_t start = h->ranges[index].start;
  int32_t length = h->ranges[index].end - start;
  if (start < 0 || length < 0 || start + length >= PFA_NAME_SIZE) return PFA_E_INVALID_INPUT;
  // The length is passed because the source component runs straight on into the next one with no
  // NUL between them.
  return pfa_put_component_len(target, index, h->name + start, length, 1);
}

extern "C" int32_t pfa_copy_location(const pfa* h, pfa* target) {
  if (!pfa_is_valid(h) || !pfa_is_valid(target)) return PFA_E_NOT_VALID;
  if ((target->flags & PFA_FLAG_OPEN) != 0) return PFA_E_ERROR;
  // All three fit or none is copied: no half-moved location.
  int32_t grows = (h->ranges[PFA_COMP_LOC3].end - h->ranges[PFA_COMP_LOC1].start) -
                  (target->ranges[PFA_COMP_LOC3].end - target->ranges[PFA_COMP_LOC1].start);
  if (name_length(target) + grows >= PFA_NAME_SIZE) return PFA_E_INVALID_INPUT;
  for (int32_t i = PFA_COMP_LOC1; i <= PFA_COMP_LOC3; ++i) {
    int32_t status = pfa_copy_component(h, target, i);
    if (status != PFA_E_NO_ERROR) return status;
  }
  // The type changes last: copying a component may call the target's location to release its data,
  // and that call has to reach the location that owns it, as loc_type still names it.
  target->loc_type = h->loc_type;
  return PFA_E_NO_ERROR;
}
