// Fuzz target of the file-name pattern naming several model file types,
// obj_type_filter_pattern.
//
// Input: a 16-bit count (signed), a byte choosing a null array, then one
// id per four bytes (or, for a byte below 0x80 in the first of them, a
// known id picked by it); the count is cut to the ids the input holds
// unless the array is null.
//
// Checked: the pattern equals one built here from the types' extensions
// ("*.EXT*" for one id, "*{.A,.B}*" otherwise), or is empty when that does
// not fit the static buffer; empty for a negative count or a null array
// with a count above 0; never longer than the buffer.
#include <string.h>

#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "runtime/fileutil/obj_type.h"

namespace {

using qev_fuzz::fail;
using qev_fuzz::Input;

const int32_t kKnown[] = {2, 1, 4, 10030, 1019, 1014, 821, -1, -5, 837, 639, 999999, 134, 0, 886, 931};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  int32_t count = (int16_t)in.u16();
  const bool null_array = in.byte() == 0xFF;
  std::vector<int32_t> ids;
  while (in.left() >= 4) {
    uint8_t b = in.byte();
    if (b < 0x80) {
      ids.push_back(kKnown[b % (sizeof kKnown / sizeof kKnown[0])]);
      in.byte(), in.byte(), in.byte();
    } else {
      ids.push_back((int32_t)(b | (uint32_t)in.byte() << 8 | (uint32_t)in.byte() << 16 | (uint32_t)in.byte() << 24));
    }
  }
  if (!null_array && count > (int32_t)ids.size()) count = (int32_t)ids.size();
  auto array = qev_fuzz::exact<int32_t>(ids.size());
  for (size_t i = 0; i < ids.size(); i++) array[i] = ids[i];

  const char* pattern = obj_type_filter_pattern(null_array ? nullptr : array.get(), count);
  if (pattern == nullptr) fail("null pattern");
  if (strlen(pattern) >= OBJ_TYPE_PATTERN_BYTES) fail("pattern longer than its buffer");

  std::string expected;
  if (count < 0 || (null_array && count > 0)) {
    expected = "";
  } else if (count == 1) {
    expected = std::string("*.") + obj_type_get_ext(ids[0]) + "*";
  } else {
    expected = "*{";
    for (int32_t i = 0; i < count; i++) expected += std::string(i ? "," : "") + "." + obj_type_get_ext(ids[i]);
    expected += "}*";
  }
  if (expected.size() >= OBJ_TYPE_PATTERN_BYTES) expected = "";
  if (expected != pattern) fail("pattern differs", std::string(pattern) + " against " + expected);
  return 0;
}
