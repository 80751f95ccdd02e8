// Fuzz target of pfa_put_component_len, the replacement of one name
// component of a handle by the first bytes of a text.
//
// Input: the six component texts of a handle (each ended by a zero byte),
// then replacements while input is left: one byte for the index (taken
// modulo 8, so 6 and 7 are out of range), two for the length (signed), one
// for the drop flag, then the text (up to a zero byte, or the rest).
//
// Checked: the result is 0 or 9. After 9 the name, ranges and flags are
// as before and the attached value is still there, not freed. After 0 the
// ranges tile the name, the component holds the text's first bytes (up to
// its first NUL) and every other component is unchanged; the attached value
// is freed exactly when the drop flag was on and the component changed.
// The text is an exact heap copy, so a read past its length is seen.
#include <string>

#include "fuzz/pfa_components_input.h"
#include "runtime/fileaccess/record/pfa_attach.h"
#include "runtime/fileaccess/handle/pfa_components.h"

using qev_fuzz::fail;

namespace {

int32_t freed = 0;
void count_free(void*) { ++freed; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static int32_t key = -1;
  attr_kind_register_once(count_free, nullptr, nullptr, &key);
  qev_fuzz::Input input(data, size);
  HandleFixture f{qev_fuzz::read_components(input)};
  freed = 0;
  bool attached = true;
  *attr_list_slot(&f.h->attrs, key, 1) = &freed;
  for (int round = 0; round < 16 && !input.empty(); ++round) {
    int32_t index = input.byte() % 8;
    int32_t length = static_cast<int16_t>(input.u16());
    int32_t drop = input.byte() & 1;
    std::string text = input.text();
    auto copy = qev_fuzz::exact<char>(text.size() > 0 ? text.size() : 1);
    memcpy(copy.get(), text.data(), text.size());
    // The length may reach past the copy only where the text has a NUL
    // that ends it; so it is cut to the copy's size.
    if (length > static_cast<int32_t>(text.size())) length = static_cast<int32_t>(text.size());
    const Components before = components_of(f.h);
    const uint32_t flags = f.h->flags;
    const int32_t freed_before = freed;
    int32_t status = pfa_put_component_len(f.h, index, copy.get(), length, drop);
    const Components after = components_of(f.h);
    if (status == PFA_E_INVALID_INPUT) {
      if (!ranges_tile(f.h) || after != before || f.h->flags != flags || freed != freed_before)
        fail("pfa_put_component_len: a refused replacement changed the handle", text);
      if (attached && attr_list_find(f.h->attrs, key) != 0) fail("pfa_put_component_len: attached data lost on 9");
      continue;
    }
    if (status != PFA_E_NO_ERROR) fail("pfa_put_component_len: status", std::to_string(status));
    if (index > 5 || length < 0) fail("pfa_put_component_len: 0 for a bad index or length");
    if (!ranges_tile(f.h)) fail("pfa_put_component_len: the ranges do not tile the name", text);
    const std::string want = text.substr(0, static_cast<size_t>(length)).c_str();
    if (after[index] != want) fail("pfa_put_component_len: the component", after[index]);
    for (int i = 0; i < PFA_COMP_COUNT; ++i)
      if (i != index && after[i] != before[i]) fail("pfa_put_component_len: another component changed");
    bool changed = !(want.empty() && before[index].empty());
    int32_t frees = freed - freed_before;
    if (frees != (attached && drop && changed ? 1 : 0)) fail("pfa_put_component_len: attached data freed wrongly");
    if (frees == 1) attached = false;
  }
  return 0;
}
