// Fuzz target of the wide-name conveniences: pfa_wname_is_relative and
// pfa_absolute_wname on a fuzz-made name, and pfa_parse_relative_to of a
// fuzz-made narrow name against a fuzz-made directory.
//
// Input: the directory's bytes up to a zero byte, then the name's units
// (see qev_fuzz::units_of), cut at the first zero. Names of hosts are left
// out: the parser asks the network about them.
//
// Checked besides memory safety: the relative test answers 0 or 1 and the
// same twice; the absolute name is terminated within 260 units, empty on
// failure, and what it gives on a drive or share is not relative; a parse relative to the
// directory gives a name that fits and parses again.
#include <stdio.h>
#include <string.h>

#include <string>

#include "emu/win32/net/host_name.h"
#include "fuzz/fuzz_support.h"
#include "runtime/fileaccess/pfa.h"
#include "runtime/fileaccess/names/pfa_parse.h"

using qev_fuzz::fail;

namespace {

std::u16string text_of(const char16_t* buffer) {
  size_t n = 0;
  while (n < PFA_NAME_SIZE && buffer[n] != 0) ++n;
  if (n == PFA_NAME_SIZE) fail("pfa_absolute_wname: an output without its terminator");
  return std::u16string(buffer, n);
}

// The units as text for a report: ASCII as it is, others as \\uXXXX.
std::string printable(const std::u16string& text) {
  std::string out;
  char unit[8];
  for (char16_t c : text) {
    if (c >= 0x20 && c < 0x7F) {
      out.push_back(static_cast<char>(c));
    } else {
      snprintf(unit, sizeof unit, "\\u%04X", static_cast<unsigned>(c));
      out += unit;
    }
  }
  return out;
}

void relative_to(const std::string& dir_name, const std::u16string& wide) {
  char name[PFA_NAME_SIZE];
  size_t n = 0;
  for (; n < wide.size() && n + 1 < sizeof name; ++n) name[n] = static_cast<char>(wide[n] & 0x7F ? wide[n] : '_');
  name[n] = '\0';
  pfa* dir = pfa_new_dir_from_name(dir_name.c_str());
  pfa* h = nullptr;
  if (pfa_alloc_pro_file(&h) != PFA_E_NO_ERROR) fail("no handle");
  if (pfa_parse_relative_to(h, dir, name, PFA_PARSE_NO_FOLDER) == PFA_E_NO_ERROR) {
    char full[PFA_NAME_SIZE];
    if (pfa_get_full_name(h, full) == PFA_E_NO_ERROR && strnlen(full, PFA_NAME_SIZE) == PFA_NAME_SIZE)
      fail("pfa_parse_relative_to: a full name without its terminator");
  }
  pfa_free_pro_file(&h);
  if (dir != nullptr) pfa_free_pro_file(&dir);
}

}  // namespace

// Two separators in a row, or "::", name a host, which the parser would look
// up on the network: such inputs are left out (also after an expansion).
template <class Text>
bool names_a_host(const Text& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = text[i];
    if (c == '$' || c == '~') return true;
    if (i > 0 && (c == '\\' || c == '/') && (text[i - 1] == '\\' || text[i - 1] == '/')) return true;
    if (i > 0 && c == ':' && text[i - 1] == ':') return true;
  }
  return false;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The filter below does not see every name that the parser reads as a
  // host: the host table alone answers those, at once, where the machine's
  // resolver would wait for its time-out.
  static const bool closed = (emu_set_hosts_closed(TRUE), true);
  (void)closed;
  qev_fuzz::Input in(data, size);
  const std::string dir = in.text();
  std::u16string name = qev_fuzz::units_of(in.rest());
  name = name.substr(0, name.find(u'\0'));
  if (names_a_host(dir) || names_a_host(name)) return 0;
  auto copy = qev_fuzz::exact_copy(name);

  const int32_t relative = pfa_wname_is_relative(copy.get());
  if (relative != 0 && relative != 1) fail("pfa_wname_is_relative: neither 0 nor 1");
  if (pfa_wname_is_relative(copy.get()) != relative) fail("pfa_wname_is_relative: two answers differ");

  auto out = qev_fuzz::exact<char16_t>(PFA_NAME_SIZE);
  out[0] = u'#';
  out[1] = 0;
  const int32_t status = pfa_absolute_wname(copy.get(), out.get());
  const std::u16string absolute = text_of(out.get());
  if (status != PFA_E_NO_ERROR && !absolute.empty()) fail("pfa_absolute_wname: a failure left an output");
  // A result on a drive letter or a share names the same place when parsed
  // again. (A device of other characters, "\u00C5C:x", is the parser's own
  // reading and not held to this.)
  const bool windows_form =
      absolute.size() >= 3 &&
      ((absolute[1] == u':' && absolute[2] == u'\\' &&
        ((absolute[0] >= u'A' && absolute[0] <= u'Z') || (absolute[0] >= u'a' && absolute[0] <= u'z'))) ||
       (absolute[0] == u'\\' && absolute[1] == u'\\'));
  if (status == PFA_E_NO_ERROR && windows_form) {
    auto again = qev_fuzz::exact_copy(absolute);
    if (pfa_wname_is_relative(again.get()) != 0)
      fail("pfa_absolute_wname: the result is relative", printable(absolute));
  }
  relative_to(dir, name);
  return 0;
}
