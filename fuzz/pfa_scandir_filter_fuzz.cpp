// Fuzz target of the filter of directory scans, pfa_scandir_filter, over
// fuzz-made entry names and pattern lists.
//
// Input: a flags byte (bit 0 files, bit 1 directories, bit 2 the entry is
// a directory, bit 3 no letter case), a version-mode byte, then a pattern
// list and an entry name, each up to a zero byte.
//
// Checked: a directory is kept exactly when directories are asked for, a
// file is skipped when files are not; without a pattern set every file is
// kept, and a directory asked for is kept whatever the patterns. For
// files, with simple lists (patterns of lower-case letters, digits, '.',
// '*' and '?', none of a model type) over lower-case names the answer is
// glibc fnmatch's of some pattern against the entry's name and extension
// (its version left out), as the name parser splits it.
#include <fnmatch.h>
#include <string.h>

#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "runtime/fileaccess/pfa.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/listing/pfa_scan.h"

namespace {

using qev_fuzz::fail;

bool simple(const std::string& text, bool pattern) {
  for (char c : text) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.';
    if (!plain && !(pattern && (c == '*' || c == '?' || c == ','))) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qev_fuzz::Input in(data, size);
  const uint8_t bits = in.byte();
  const int32_t version_mode = in.byte() % 4 == 0 ? 3 : 1;
  const std::string list = in.text();
  const std::string name = in.text();
  if (name.empty() || name.size() >= PFA_NAME_SIZE || list.size() > 200) return 0;

  static pfa* dir = [] {
    pfa* h = nullptr;
    pfa_alloc_pro_file(&h);
    pfa_parse_to_pro_file(h, "c:/tmp/");
    return h;
  }();
  const bool is_dir = (bits & 4) != 0;
  int32_t flags = (bits & 1 ? PFA_SCAN_FILES : 0) | (bits & 2 ? PFA_SCAN_DIRS : 0) | (bits & 8 ? PFA_SCAN_NO_CASE : 0);
  flags |= PFA_SCAN_TELL_DIR | PFA_SCAN_ENTRY_HANDLE;

  pfa_scan_state none{flags, nullptr};
  const int32_t bare = pfa_scandir_filter(dir, name.c_str(), is_dir ? 1 : 0, &none, 0);
  const int32_t kind_wanted = is_dir ? (flags & PFA_SCAN_DIRS) != 0 : (flags & PFA_SCAN_FILES) != 0;
  if (bare != (kind_wanted ? 0 : 1)) fail("kind rule", name);

  std::u16string wide(list.begin(), list.end());
  for (char16_t& u : wide) u = static_cast<unsigned char>(u);
  pfa_pattern_set set = {};
  if (pfa_pattern_set_build(wide.c_str(), version_mode, 0, &set) != 0) fail("build");
  pfa_scan_state state{flags, &set};
  const int32_t answer = pfa_scandir_filter(dir, name.c_str(), is_dir ? 1 : 0, &state, 0);
  if (!kind_wanted && answer != 1) fail("an entry of a kind not asked for was kept", name);
  if (is_dir && kind_wanted && answer != 0) fail("a directory asked for was skipped", name);

  bool typed = false;
  for (int32_t i = 0; i < set.count; i++) typed = typed || set.typed[i] != 0;
  if (!is_dir && kind_wanted && set.count > 0 && !typed && simple(list, true) && simple(name, false)) {
    pfa* entry = nullptr;
    pfa_alloc_pro_file(&entry);
    char parsed[PFA_NAME_SIZE + 8] = {};
    // An entry name is parsed as a plain name, no location claimed from it.
    const bool parses = pfa_parse_dir_entry_name(entry, 0, name.c_str(), is_dir ? 1 : 0,
                                                 (flags & PFA_SCAN_NO_CASE) == 0) == PFA_E_NO_ERROR &&
                        pfa_get_file_name(entry, PFA_NAME_BASE | PFA_NAME_EXT, parsed) == PFA_E_NO_ERROR;
    pfa_free_pro_file(&entry);
    if (parses) {
      bool matched = false;
      for (int32_t i = 0; i < set.count; i++) matched = matched || fnmatch(set.patterns[i], parsed, 0) == 0;
      if (answer != (matched ? 0 : 1)) fail("patterns disagree with fnmatch", list + " / " + name + " as " + parsed);
    }
  }
  pfa_pattern_set_free(&set);
  return 0;
}
