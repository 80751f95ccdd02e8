// Fuzz target of split_version_w, the cutter of a version suffix.
//
// Input: the text as 16-bit units (fuzz_support's units_of).
//
// Checked against a reading written here: the mark is the last ';', else
// the last '.', not the first unit; the version is the decimal number after
// it (ASCII digits, an optional '-'), 0 when it is beyond the range of an
// int; the base is the text before the mark when the version is not 0,
// else the whole text. Nothing is written past the base's text.
#include <string>

#include "fuzz/fuzz_support.h"
#include "runtime/fileutil/file_names.h"

using qev_fuzz::fail;

namespace {

int32_t reference(const std::u16string& text, size_t* mark_at) {
  size_t mark = text.rfind(u';');
  if (mark == std::u16string::npos) mark = text.rfind(u'.');
  *mark_at = mark;
  if (mark == std::u16string::npos || mark == 0) return 0;
  size_t i = mark + 1;
  bool negative = false;
  if (i < text.size() && text[i] == u'-') {
    negative = true;
    i++;
  }
  int64_t value = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; i++) {
    value = value * 10 + (text[i] - u'0');
    if (value > 2147483648LL) return 0;
  }
  if (negative) value = -value;
  if (value > 2147483647LL || value < -2147483648LL) return 0;
  return static_cast<int32_t>(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u16string text = qev_fuzz::units_of(std::string(reinterpret_cast<const char*>(data), size));
  const std::u16string until_zero = text.substr(0, text.find(u'\0'));
  auto copy = qev_fuzz::exact_copy(until_zero);
  auto base = qev_fuzz::exact<char16_t>(until_zero.size() + 1);
  int32_t version = -7;
  split_version_w(copy.get(), &version, base.get());
  size_t mark = 0;
  const int32_t expected = reference(until_zero, &mark);
  if (version != expected)
    fail("split_version_w: version", std::to_string(version) + " != " + std::to_string(expected));
  const std::u16string got(base.get());
  const std::u16string want = expected != 0 ? until_zero.substr(0, mark) : until_zero;
  if (got != want) fail("split_version_w: base");
  // In place, as split_path_w may use it.
  split_version_w(copy.get(), &version, copy.get());
  if (std::u16string(copy.get()) != want) fail("split_version_w: base in place");
  return 0;
}
