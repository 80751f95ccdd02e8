// Fuzz target of split_instance_name and split_name_ext_w, the splitters of
// a model name into generic and instance names and of a wide name into
// name and extension.
//
// Input: one byte choosing the splitter (bit 0: 0 the narrow instance
// split, 1 the wide extension split) and where its outputs go (bits 1-2:
// 0 separate buffers, 1 the first output is the name itself, 2 the second
// one is, 3 the first output is left out (wide only)); then the name, narrow
// up to a zero byte, or wide as 16-bit units (fuzz_support's units_of).
//
// Checked against a reading written here: the generic and instance names
// (the first '>' after the first '<' must end the name; a name over 271
// bytes is refused with 11), the name and
// extension (cut at the last '.'); every output is exactly as large as the
// name, so AddressSanitizer sees any write past it.
#include <string>

#include "fuzz/fuzz_support.h"
#include "runtime/fileutil/file_names.h"
#include "runtime/fileutil/fileutil.h"

using qev_fuzz::fail;

namespace {

void instance_split(const std::string& name, int where) {
  std::string model = name, instance;
  const size_t open = name.find('<');
  if (open != std::string::npos) {
    const size_t close = name.find('>', open + 1);
    if (close != std::string::npos && close + 1 == name.size()) {
      model = name.substr(open + 1, close - open - 1);
      instance = name.substr(0, open);
    }
  }
  auto copy = qev_fuzz::exact_copy(name);
  auto first = qev_fuzz::exact<char>(name.size() + 1);
  auto second = qev_fuzz::exact<char>(name.size() + 1);
  char* model_out = where == 1 ? copy.get() : first.get();
  char* instance_out = where == 2 ? copy.get() : second.get();
  if (name.size() > FILEUTIL_INSTANCE_NAME_MAX) {
    // Refused whole; an output that is not the name is left empty.
    if (split_instance_name(copy.get(), model_out, instance_out) != FILEUTIL_BAD_NAME)
      fail("split_instance_name: a name over 271 bytes", name);
    if ((where != 1 && model_out[0] != '\0') || (where != 2 && instance_out[0] != '\0'))
      fail("split_instance_name: outputs not empty after a refusal", name);
    return;
  }
  if (split_instance_name(copy.get(), model_out, instance_out) != 0) fail("split_instance_name: status", name);
  if (model != model_out) fail("split_instance_name: generic name", name);
  if (instance != instance_out) fail("split_instance_name: instance name", name);
}

void ext_split(const std::u16string& name, int where) {
  std::u16string base = name, extension;
  const size_t dot = name.rfind(u'.');
  if (dot != std::u16string::npos) {
    base = name.substr(0, dot);
    extension = name.substr(dot + 1);
  }
  auto copy = qev_fuzz::exact_copy(name);
  auto first = qev_fuzz::exact<char16_t>(name.size() + 1);
  auto second = qev_fuzz::exact<char16_t>(name.size() + 1);
  char16_t* base_out = where == 1 ? copy.get() : where == 3 ? nullptr : first.get();
  char16_t* ext_out = where == 2 ? copy.get() : second.get();
  if (split_name_ext_w(copy.get(), base_out, ext_out) != 0) fail("split_name_ext_w: status");
  if (base_out != nullptr && base != base_out) fail("split_name_ext_w: name");
  if (extension != ext_out) fail("split_name_ext_w: extension");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qev_fuzz::Input input(data, size);
  const uint8_t choice = input.byte();
  const int where = (choice >> 1) & 3;
  if ((choice & 1) == 0) {
    instance_split(input.text(), where == 3 ? 0 : where);
  } else {
    std::u16string name = qev_fuzz::units_of(input.rest());
    ext_split(name.substr(0, name.find(u'\0')), where);
  }
  return 0;
}
