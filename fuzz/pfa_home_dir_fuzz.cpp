// Fuzz target of the home directory's derivation: fuzz-made "HOME",
// "HOMESHARE", "HOMEDRIVE" and "HOMEPATH" values (each possibly unset) made
// into the home text, which is then parsed as a directory.
//
// Input: four fields, each a flag byte (odd: set) and its text up to a zero
// byte.
//
// Checked besides memory safety: an accepted text stays below 260 bytes and
// is "HOME" when that is set, else the share (or drive) followed by the
// path; a text that does not parse leaves nothing allocated. Texts that
// name a host are not parsed: the parser asks the network about them.
#include <string>

#include "emu/win32/net/host_name.h"
#include "fuzz/fuzz_support.h"
#include "runtime/fileaccess/pfa.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/names/pfa_home_text.h"

using qev_fuzz::fail;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The filter below does not see every name that the parser reads as a
  // host: the host table alone answers those, at once, where the machine's
  // resolver would wait for its time-out.
  static const bool closed = (emu_set_hosts_closed(TRUE), true);
  (void)closed;
  qev_fuzz::Input in(data, size);
  bool set[4];
  std::string value[4];
  for (int i = 0; i < 4; ++i) {
    set[i] = (in.byte() & 1) != 0;
    value[i] = in.text();
  }
  auto arg = [&](int i) { return set[i] ? value[i].c_str() : nullptr; };
  std::string text;
  if (!pfa_home_text(arg(0), arg(1), arg(2), arg(3), &text)) {
    if (set[0]) fail("pfa_home_text: a set HOME refused");
    return 0;
  }
  if (set[0]) {
    if (text != value[0]) fail("pfa_home_text: HOME changed");
    if (text.size() >= PFA_NAME_SIZE) return 0;
  } else {
    const std::string expected = (set[1] ? value[1] : value[2]) + value[3];
    if (text != expected) fail("pfa_home_text: not the base followed by the path");
    if (text.size() >= PFA_NAME_SIZE) fail("pfa_home_text: a text of 260 bytes or more");
  }
  // A text that names a host (two separators in a row, "::", or an expansion that
  // may make them) would be looked up on the network: not parsed here.
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '$' || c == '~') return 0;
    if (i > 0 && (c == '\\' || c == '/') && (text[i - 1] == '\\' || text[i - 1] == '/')) return 0;
    if (i > 0 && c == ':' && text[i - 1] == ':') return 0;
  }
  pfa* home = nullptr;
  if (pfa_alloc_pro_file(&home) != PFA_E_NO_ERROR) fail("no handle");
  if (pfa_parse_to_pro_file(home, text.c_str()) == PFA_E_NO_ERROR) pfa_put_obj_type(home, PFA_OBJ_DIR);
  pfa_free_pro_file(&home);
  return 0;
}
