// Fuzz target of the name parser on arbitrary names: pfa_parse_relative_to
// on a narrow name, or on a wide name expanded by pfa_expand_wname and
// converted to narrow, then the full name and the neutral name built back.
//
// Input: one byte of mode (bit 0: wide name; bit 1: ask the disk whether a
// folder has the name; bit 2: resolve against a reference directory parsed
// from the first text), then the reference's text and the name (each ended
// by a zero byte; a wide name as units, see units_of).
//
// Checked: a status the parser can give; after 0 the six components tile
// the name, which stays below 260 bytes, and a directory has no version;
// the full and neutral names go into exact 260-byte heap blocks (so
// AddressSanitizer sees a write past them) and either succeed with a text
// below 260 bytes or fail with an empty one.
#include <string>

#include "emu/win32/net/host_name.h"
#include "fuzz/fuzz_support.h"
#include "runtime/encoding/strings/btk_conv.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/tests/pfa_component_fixture.h"
#include "runtime/fileaccess/tests/pfa_parse_fixture.h"
#include "runtime/fileaccess/names/pfa_names.h"

using qev_fuzz::fail;

namespace {

void check_output(int32_t status, const char* out, const char* what) {
  size_t n = strnlen(out, PFA_NAME_SIZE);
  if (n >= PFA_NAME_SIZE) fail(what, "no terminator inside 260 bytes");
  if (status != PFA_E_NO_ERROR && n != 0) fail(what, std::string("refused but not emptied: ") + out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Made-up host names are answered by the host table alone: each would
  // otherwise wait for the machine's resolver.
  static const bool ready = (emu_set_hosts_closed(TRUE), pfa_parse_windows_location());
  (void)ready;
  qev_fuzz::Input input(data, size);
  const uint8_t mode = input.byte();
  const std::string reference_text = input.text();
  std::string name = input.text();
  if ((mode & 1) != 0) {
    std::u16string wide = qev_fuzz::units_of(name);
    auto expanded = qev_fuzz::exact<char16_t>(PFA_NAME_SIZE);
    pfa_expand_wname(wide.c_str(), expanded.get(), PFA_NAME_SIZE * 2);
    if (std::char_traits<char16_t>::length(expanded.get()) >= PFA_NAME_SIZE) fail("pfa_expand_wname: too long");
    char narrow[PFA_NAME_SIZE * 4];
    size_t n = btk_wcstombs_native(narrow, expanded.get(), sizeof narrow);
    if (n == static_cast<size_t>(-1) || n >= sizeof narrow) return 0;
    name = narrow;
  }
  ParseHandle p, reference;
  if ((mode & 4) != 0) pfa_parse_relative_to(reference.h, nullptr, reference_text.c_str(), PFA_PARSE_DIR);
  const int32_t dir_mode = (mode & 2) != 0 ? PFA_PARSE_ASK_FOLDER : PFA_PARSE_NO_FOLDER;
  auto exact_name = qev_fuzz::exact_copy(name);
  int32_t status = pfa_parse_relative_to(p.h, (mode & 4) != 0 ? reference.h : nullptr, exact_name.get(), dir_mode);
  switch (status) {
    case PFA_E_NO_ERROR:
    case PFA_E_ERROR:
    case PFA_E_NOT_FOUND:
    case PFA_E_INVALID_NAME:
    case PFA_E_NO_SPACE:
    case PFA_E_INVALID_INPUT:
    case PFA_E_NOT_VALID:
    case PFA_E_ROOT_DIR: break;
    default: fail("pfa_parse_relative_to: status", std::to_string(status));
  }
  if (name.size() >= PFA_NAME_SIZE && status != PFA_E_INVALID_INPUT) fail("a name of 260 bytes or more parsed");
  if (status != PFA_E_NO_ERROR) return 0;
  if (!ranges_tile(p.h)) fail("components do not tile the name", name);
  auto full = qev_fuzz::exact<char>(PFA_NAME_SIZE);
  check_output(pfa_get_full_name(p.h, full.get()), full.get(), "pfa_get_full_name");
  auto file = qev_fuzz::exact<char>(PFA_NAME_SIZE);
  check_output(pfa_get_file_name(p.h, 120, file.get()), file.get(), "pfa_get_file_name");
  auto neutral = qev_fuzz::exact<char>(PFA_NAME_SIZE);
  check_output(pfa_get_neutral_name(p.h, neutral.get()), neutral.get(), "pfa_get_neutral_name");
  return 0;
}
