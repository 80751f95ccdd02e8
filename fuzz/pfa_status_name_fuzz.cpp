// Fuzz target of the file access status-name lookup, pfa_status_name.
//
// Input: a run of 4-byte little-endian codes.
//
// Checked: every code gets a terminated name; the codes 0 to 19 and only
// they get a "PFA_E_" name, each a different one, and the same one every
// time; any other code gets "PFA_UNKNOWN_ERROR".
#include <string.h>

#include <map>
#include <string>

#include "fuzz/fuzz_support.h"
#include "runtime/fileaccess/record/pfa_status.h"

namespace {

using qev_fuzz::fail;
using qev_fuzz::Input;

constexpr int32_t kNamedCodes = 20;

// The name of each named code as first seen, and which code owns a name.
std::map<int32_t, std::string> seen_names;
std::map<std::string, int32_t> owners;

void check(int32_t code) {
  const char* name = pfa_status_name(code);
  if (name == nullptr) fail("null name", std::to_string(code));
  const size_t n = strnlen(name, 64);
  if (n == 64 || n == 0) fail("unterminated or empty name", std::to_string(code));
  const std::string text(name, n);
  const bool named = code >= 0 && code < kNamedCodes;
  if (!named) {
    if (text != "PFA_UNKNOWN_ERROR") fail("named code outside 0..19", std::to_string(code) + " " + text);
    return;
  }
  if (text.compare(0, 6, "PFA_E_") != 0) fail("name without PFA_E_", std::to_string(code) + " " + text);
  auto it = seen_names.find(code);
  if (it != seen_names.end() && it->second != text) fail("name changed", std::to_string(code));
  seen_names[code] = text;
  auto owner = owners.emplace(text, code).first;
  if (owner->second != code) fail("two codes share a name", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  // Every named code once per input, so the uniqueness check sees them all.
  for (int32_t code = -1; code <= kNamedCodes; ++code) check(code);
  while (!in.empty()) check(static_cast<int32_t>(in.u32()));
  return 0;
}
