// Fuzz target of the Windows wildcards of the directory searches:
// emu_wildcard_match, the matcher under FindFirstFile. Run it with a
// per-input timeout: the matcher must stay in time proportional to pattern
// times name, whatever the stars.
//
// Input: the pattern up to a zero byte, then the name.
//
// Checked: the matcher agrees with a second reading of the DOS rules
// written here from their description (a recursion over pattern and name
// positions, where the matcher walks sets of positions); a name without
// wildcard characters matches itself; ASCII letter case never matters; and
// for patterns of plain characters and stars none of which stands before a
// dot, the result is fnmatch's with FNM_CASEFOLD (the peer).
#include <fnmatch.h>

#include <string>
#include <vector>

#include "emu/win32/files/find.h"
#include "emu/win32/files/path_state.h"
#include "emu/win32/core/utf.h"
#include "fuzz/fuzz_support.h"

namespace {

using qev_fuzz::fail;
using qev_fuzz::Input;

std::vector<uint32_t> characters(const std::string& s) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < s.size();) {
    uint32_t cp;
    size_t len = emu_utf8_decode(s.data() + i, s.size() - i, &cp);
    if (len == 0) {
      cp = 0x110000u + static_cast<unsigned char>(s[i]);
      len = 1;
    }
    out.push_back(cp < 0x110000u ? emu_fold_case(cp) : cp);
    i += len;
  }
  return out;
}

// The rules of find.h read top-down: whether pattern characters from i on
// match name characters from k on, remembered per (i, k).
class Reference {
 public:
  Reference(const std::string& pattern, const std::string& name)
      : p_(characters(pattern)), s_(characters(name)), memo_((p_.size() + 1) * (s_.size() + 1), -1) {
    last_dot_ = s_.size();
    for (size_t k = 0; k < s_.size(); ++k)
      if (s_[k] == '.') last_dot_ = k;
  }
  bool matches() { return at(0, 0); }

 private:
  bool at(size_t i, size_t k) {
    int8_t& known = memo_[i * (s_.size() + 1) + k];
    if (known < 0) known = compute(i, k) ? 1 : 0;
    return known == 1;
  }
  bool compute(size_t i, size_t k) {
    const size_t n = s_.size();
    if (i == p_.size()) return k == n;
    const uint32_t c = p_[i];
    const uint32_t next = i + 1 < p_.size() ? p_[i + 1] : 0;
    const bool dos_star = c == '<' || (c == '*' && next == '.');
    const bool dos_dot = c == '"' || (c == '.' && (next == '*' || next == '?' || i + 1 == p_.size()));
    if (dos_star) return at(i + 1, k) || (k < last_dot_ && at(i, k + 1));
    if (c == '*') return at(i + 1, k) || (k < n && at(i, k + 1));
    if (c == '?' || c == '>') return k == n || s_[k] == '.' ? at(i + 1, k) : at(i + 1, k + 1);
    if (dos_dot) return k == n ? at(i + 1, k) : s_[k] == '.' && at(i + 1, k + 1);
    return k < n && s_[k] == c && at(i + 1, k + 1);
  }

  std::vector<uint32_t> p_, s_;
  std::vector<int8_t> memo_;
  size_t last_dot_;
};

bool has_wildcard(const std::string& s) { return s.find_first_of("*?<>\"") != std::string::npos; }

std::string ascii_upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return s;
}

// Patterns where the DOS rules and fnmatch agree: letters, digits, blanks,
// '-', '_' and stars, none of them a dot, '?' or bracket.
bool fnmatch_comparable(const std::string& pattern) {
  for (char c : pattern)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '-' ||
          c == '_' || c == '*'))
      return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  const std::string pattern = in.text();
  const std::string name = in.rest().c_str();  // a name ends at its first zero
  const bool result = emu_wildcard_match(pattern.c_str(), name.c_str()) != FALSE;

  if (pattern.size() * name.size() <= (1u << 20)) {
    Reference reference(pattern, name);
    if (reference.matches() != result)
      fail("matcher and reference differ", "pattern \"" + pattern + "\" name \"" + name + "\"");
  }
  if (!name.empty() && !has_wildcard(name) && !emu_wildcard_match(name.c_str(), name.c_str()))
    fail("a plain name does not match itself", name);
  if ((emu_wildcard_match(ascii_upper(pattern).c_str(), name.c_str()) != FALSE) != result ||
      (emu_wildcard_match(pattern.c_str(), ascii_upper(name).c_str()) != FALSE) != result)
    fail("letter case changed the result", "pattern \"" + pattern + "\" name \"" + name + "\"");
  if (fnmatch_comparable(pattern)) {
    const bool peer = fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD | FNM_NOESCAPE) == 0;
    if (peer != result) fail("fnmatch differs", "pattern \"" + pattern + "\" name \"" + name + "\"");
  }
  return 0;
}
