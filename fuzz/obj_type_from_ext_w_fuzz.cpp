// Fuzz target of the lookup of a model file type by a wide extension,
// obj_type_from_ext_w, in either running mode.
//
// Input: the bytes as 16-bit units (qev_fuzz::units_of), ending at the
// first zero unit.
//
// Checked: the answer is -2, -1 (the empty extension only) or a type the
// table holds whose extension is the text upper-cased; it is the narrow
// lookup's answer for the text's narrow form; ASCII letter case never
// changes it; obj_type_is_known_ext_w agrees.
#include <string>

#include "fuzz/fuzz_support.h"
#include "runtime/encoding/strings/btk_conv.h"
#include "runtime/fileutil/obj_type.h"

namespace {

using qev_fuzz::fail;

std::u16string ascii_case(std::u16string s, bool upper) {
  for (char16_t& c : s) {
    if (upper && c >= u'a' && c <= u'z') c = (char16_t)(c - 32);
    if (!upper && c >= u'A' && c <= u'Z') c = (char16_t)(c + 32);
  }
  return s;
}

bool all_ascii(const std::u16string& s) {
  for (char16_t c : s)
    if (c >= 0x80) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string text = qev_fuzz::units_of(std::string(reinterpret_cast<const char*>(data), size));
  text = text.substr(0, text.find(u'\0'));
  auto copy = qev_fuzz::exact_copy(text);
  const int32_t id = obj_type_from_ext_w(copy.get());
  const std::string shown(text.begin(), text.end());

  if (id != -2 && id != -1 && !obj_type_is_known(id)) fail("an id the table does not hold", shown);
  if (id == -1 && !text.empty()) fail("-1 for a non-empty extension", shown);
  if (obj_type_is_known_ext_w(copy.get()) != (id != -1 && id != -2 ? 1 : 0)) fail("is_known_ext_w differs", shown);
  if (all_ascii(text)) {
    const std::u16string upper = ascii_case(text, true);
    if (id >= 0 || id < -2) {
      if (std::string(obj_type_get_ext(id)) != std::string(upper.begin(), upper.end()))
        fail("the type's extension is not the text", shown);
    }
    for (bool to_upper : {true, false}) {
      auto other = qev_fuzz::exact_copy(ascii_case(text, to_upper));
      if (obj_type_from_ext_w(other.get()) != id) fail("letter case changed the answer", shown);
    }
  }
  if (text.size() < 280) {
    std::string narrow(4 * text.size() + 1, '\0');
    if (btk_wstr_to_str(narrow.data(), copy.get()) != nullptr) {
      narrow.resize(strlen(narrow.c_str()));
      auto exact = qev_fuzz::exact_copy(narrow);
      const int32_t narrow_id = narrow.size() < 280 ? obj_type_from_ext(exact.get()) : -2;
      if (narrow_id != id) fail("the narrow form answers otherwise", shown);
    }
  }
  return 0;
}
