// Fuzz target of the "$NAME" to "%NAME%" rewrite behind the command runner
// (pro_exec_dollar_to_percent).
//
// Input: two bytes for the output size (1 to 2080 units), then the text as
// 16-bit units. FZA and FZ_1 are set, every other name is not.
//
// Checked: the output area is an exact heap array, so a write past it is a
// finding; when the rewritten text and its terminator fit, the call gives
// true and that text (a '$' and a set name, found without regard to case, become the name between two '%',
// anything else stays); when it does not fit, false.
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include <string>

#include "fuzz/fuzz_support.h"
#include "runtime/platform/exec/pro_exec.h"

using qev_fuzz::fail;

extern char** environ;

namespace {

bool name_unit(char16_t c) {
  return c == u'_' || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// Variable names are found without regard to letter case, as the system's
// environment does.
bool is_set(const std::string& name) {
  for (char** e = environ; *e != nullptr; ++e) {
    const char* eq = strchr(*e, '=');
    if (eq != nullptr && static_cast<size_t>(eq - *e) == name.size() && strncasecmp(*e, name.c_str(), name.size()) == 0)
      return true;
  }
  return false;
}

std::u16string model(const std::u16string& text) {
  std::u16string out;
  for (size_t i = 0; i < text.size();) {
    if (text[i] != u'$') {
      out += text[i++];
      continue;
    }
    size_t end = i + 1;
    while (end < text.size() && name_unit(text[end])) ++end;
    const std::u16string name = text.substr(i + 1, end - i - 1);
    const std::string narrow(name.begin(), name.end());
    if (!name.empty() && is_set(narrow))
      out += u"%" + name + u"%";
    else
      out += text.substr(i, end - i);
    i = end;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool set = [] {
    setenv("FZA", "a", 1);
    setenv("FZ_1", "", 1);
    return true;
  }();
  (void)set;
  qev_fuzz::Input in(data, size);
  const int32_t out_size = 1 + in.u16() % PRO_EXEC_WIDE_SIZE;
  std::u16string text = qev_fuzz::units_of(in.rest());
  const size_t nul = text.find(u'\0');
  if (nul != std::u16string::npos) text.resize(nul);
  auto copy = qev_fuzz::exact_copy(text);
  auto out = qev_fuzz::exact<char16_t>(static_cast<size_t>(out_size));
  const bool ok = pro_exec_dollar_to_percent(copy.get(), out.get(), out_size);
  const std::u16string expected = model(text);
  if (ok != (expected.size() < static_cast<size_t>(out_size))) fail("fit");
  if (ok && expected != std::u16string(out.get())) fail("output");
  return 0;
}
