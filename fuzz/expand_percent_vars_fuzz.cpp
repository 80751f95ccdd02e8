// Fuzz target of "%NAME%" expansion (pro_expand_percent_vars).
//
// Input: the text up to a zero byte. Three variables are set: FZA ("alpha"),
// FZE (empty) and FZL (300 bytes, too long to put in).
//
// Checked: the destination is an exact heap array of the callers' 2048
// bytes, so a write past it is a finding; the output is what the rules give
// (plain pieces copied, set names (found without regard to case) replaced, unset or over-long ones written
// back between their '%', a name without its closing '%' written back with
// the rest), cut at 2047 bytes and terminated.
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include <string>

#include "fuzz/fuzz_support.h"
#include "runtime/platform/exec/pro_exec.h"

using qev_fuzz::fail;

extern char** environ;

namespace {

// Variable names are found without regard to letter case, as the system's
// environment does.
const char* lookup(const std::string& name) {
  for (char** e = environ; *e != nullptr; ++e) {
    const char* eq = strchr(*e, '=');
    if (eq != nullptr && static_cast<size_t>(eq - *e) == name.size() && strncasecmp(*e, name.c_str(), name.size()) == 0)
      return eq + 1;
  }
  return nullptr;
}

std::string model(const std::string& text) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    const size_t open = text.find('%', i);
    if (open == std::string::npos) return out + text.substr(i);
    out += text.substr(i, open - i);
    const size_t close = text.find('%', open + 1);
    if (close == std::string::npos) return out + text.substr(open);
    const std::string name = text.substr(open + 1, close - open - 1);
    const char* value = !name.empty() && name.size() < PRO_EXEC_VAR_SIZE ? lookup(name) : nullptr;
    if (value != nullptr && std::string(value).size() < PRO_EXEC_VAR_SIZE)
      out += value;
    else
      out += "%" + name + "%";
    i = close + 1;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool set = [] {
    setenv("FZA", "alpha", 1);
    setenv("FZE", "", 1);
    setenv("FZL", std::string(300, 'l').c_str(), 1);
    return true;
  }();
  (void)set;
  qev_fuzz::Input in(data, size);
  const std::string text = in.text();
  auto copy = qev_fuzz::exact_copy(text);
  auto out = qev_fuzz::exact<char>(PRO_EXEC_COMMAND_SIZE);
  pro_expand_percent_vars(copy.get(), out.get());
  std::string expected = model(text);
  if (expected.size() > PRO_EXEC_COMMAND_SIZE - 1) expected.resize(PRO_EXEC_COMMAND_SIZE - 1);
  if (expected != out.get()) fail("output", expected);
  return 0;
}
