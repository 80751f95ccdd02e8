// A handle whose six name components come from a fuzz input, for the
// targets over the name components.
#pragma once
#include <string>

#include "fuzz/fuzz_support.h"
#include "runtime/fileaccess/tests/pfa_component_fixture.h"

namespace qev_fuzz {

// Six texts from the input, each cut so that the name stays below 260
// bytes, laid into a new handle; the handle's location type from one byte.
inline Components read_components(Input& input) {
  Components parts;
  size_t total = 0;
  for (std::string& part : parts) {
    part = input.text();
    if (total + part.size() >= PFA_NAME_SIZE) part.resize(PFA_NAME_SIZE - 1 - total);
    total += part.size();
  }
  return parts;
}

}  // namespace qev_fuzz
