// Fuzz target of pfa_expand_env_vars: arbitrary names against a few set
// variables, into an exact heap block of a fuzzed capacity.
//
// Input: one byte of capacity (1 to 255, or 260 when the byte is 0), one
// byte of value length for the variable PFA_FZ (its value is that many
// 'v'), then the name.
//
// Checked: the output is terminated inside its capacity (AddressSanitizer
// sees a write past the block); 1 gives exactly the name with each $PFA_FZ
// followed by '/', '\', '.', ']' or the end replaced, and every other '$'
// kept; 0 gives a prefix of that expansion that ends where a '$' stood.
#include <stdlib.h>
#include <strings.h>

#include <string>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "fuzz/fuzz_support.h"
#include "runtime/fileaccess/names/pfa_parse.h"

using qev_fuzz::fail;

namespace {

bool ends_variable(char c) { return c == '/' || c == '\\' || c == '.' || c == ']' || c == '\0'; }

// The expansion by a reading of its own: PFA_FZ has the fuzzed value
// (variable names ignore case, as the environment does), the process's
// other variables their own; values are not expanded again.
std::string expected(const std::string& name, const std::string& value) {
  std::string out;
  for (size_t i = 0; i < name.size();) {
    if (name[i] != '$') {
      out += name[i++];
      continue;
    }
    size_t end = i + 1;
    while (end < name.size() && !ends_variable(name[end])) ++end;
    const std::string variable = name.substr(i + 1, end - i - 1);
    const char* other = variable.empty() ? nullptr : btk_getenv(variable.c_str());
    if (strcasecmp(variable.c_str(), "PFA_FZ") == 0)
      out += value;
    else
      out += other != nullptr ? std::string(other) : name.substr(i, end - i);
    i = end;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qev_fuzz::Input input(data, size);
  const uint8_t cap_byte = input.byte();
  const int32_t capacity = cap_byte == 0 ? PFA_NAME_SIZE : cap_byte;
  const std::string value(input.byte(), 'v');
  setenv("PFA_FZ", value.c_str(), 1);
  unsetenv("PFA_FZ_UNSET");
  const std::string name = input.text();
  auto out = qev_fuzz::exact<char>(static_cast<size_t>(capacity));
  auto exact_name = qev_fuzz::exact_copy(name);
  const int32_t result = pfa_expand_env_vars(exact_name.get(), out.get(), capacity);
  const size_t n = strnlen(out.get(), static_cast<size_t>(capacity));
  if (n >= static_cast<size_t>(capacity)) fail("pfa_expand_env_vars: no terminator inside the capacity");
  const std::string got(out.get(), n), want = expected(name, value);
  if (result == 1) {
    if (got != want) fail("pfa_expand_env_vars: expansion", name + " -> " + got);
  } else if (result == 0) {
    if (name.size() < static_cast<size_t>(capacity) && (want.compare(0, got.size(), got) != 0))
      fail("pfa_expand_env_vars: a cut that is no prefix of the expansion", got);
  } else {
    fail("pfa_expand_env_vars: result", std::to_string(result));
  }
  return 0;
}
