// Fuzz target of the instance-name splits of a handle:
// pfa_split_instance_name, pfa_split_instance_wname and
// pfa_split_instance_wname32.
//
// Input: the base name as narrow text (up to its first zero byte).
//
// Checked against a reading written here: the generic name is the text
// inside the brackets that close the name ("i<g>"), the instance name the
// text before '<'; without them the whole name is the generic name. Outputs
// are exact 260-element blocks. The wide forms agree with the narrow one
// on printable ASCII names; the 32-unit form refuses with 6 exactly when either part
// has 32 units or more, and then leaves both outputs empty.
#include <string.h>

#include <string>

#include "fuzz/fuzz_support.h"
#include "runtime/fileaccess/pfa.h"
#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileaccess/names/pfa_instance.h"

using qev_fuzz::fail;

namespace {

void reference(const std::string& name, std::string* generic, std::string* instance) {
  *generic = name;
  instance->clear();
  const size_t open = name.find('<');
  if (open == std::string::npos) return;
  const size_t close = name.find('>', open + 1);
  if (close == std::string::npos || close != name.size() - 1) return;
  *instance = name.substr(0, open);
  *generic = name.substr(open + 1, close - open - 1);
}

// Printable ASCII converts to the same units in every narrow encoding the
// runs use; control bytes need not (a code page may map 0x7F elsewhere).
bool ascii(const std::string& text) {
  for (char c : text)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

std::u16string widen(const std::string& text) { return std::u16string(text.begin(), text.end()); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qev_fuzz::Input input(data, size);
  const std::string base = input.text();
  pfa* h = nullptr;
  if (pfa_alloc_pro_file(&h) != PFA_E_NO_ERROR) fail("no handle");
  if (pfa_put_component(h, PFA_COMP_NAME, base.c_str()) != PFA_E_NO_ERROR) {
    pfa_free_pro_file(&h);
    return 0;
  }
  std::string want_generic, want_instance;
  reference(base, &want_generic, &want_instance);
  auto generic = qev_fuzz::exact<char>(PFA_NAME_SIZE), instance = qev_fuzz::exact<char>(PFA_NAME_SIZE);
  if (pfa_split_instance_name(h, generic.get(), instance.get()) != PFA_E_NO_ERROR) fail("narrow status", base);
  if (want_generic != generic.get() || want_instance != instance.get()) fail("narrow split", base);

  auto wg = qev_fuzz::exact<char16_t>(PFA_NAME_SIZE), wi = qev_fuzz::exact<char16_t>(PFA_NAME_SIZE);
  const int32_t wide = pfa_split_instance_wname(h, wg.get(), wi.get());
  if (ascii(base)) {
    if (wide != PFA_E_NO_ERROR || widen(want_generic) != wg.get() || widen(want_instance) != wi.get())
      fail("wide split", base);
  } else if (wide != PFA_E_NO_ERROR && (wg[0] != 0 || wi[0] != 0)) {
    fail("wide outputs kept after a refusal", base);
  }
  const int32_t short_form = pfa_split_instance_wname32(h, wg.get(), wi.get());
  if (ascii(base)) {
    const bool too_long = want_generic.size() >= 32 || want_instance.size() >= 32;
    if (short_form != (too_long ? PFA_E_NO_SPACE : PFA_E_NO_ERROR)) fail("32-unit status", base);
    if (too_long && (wg[0] != 0 || wi[0] != 0)) fail("32-unit outputs kept", base);
    if (!too_long && (widen(want_generic) != wg.get() || widen(want_instance) != wi.get())) fail("32-unit split", base);
  }
  pfa_free_pro_file(&h);
  return 0;
}
