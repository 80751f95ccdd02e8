// Fuzz target of the pattern-set parser of directory scans,
// pfa_pattern_set_build and pfa_pattern_set_free.
//
// Input: a version mode byte, then the bytes as 16-bit units
// (qev_fuzz::units_of) up to the first zero unit: the wide pattern list.
//
// Checked: the set keeps the caller's version mode and version; every
// pattern is a non-empty item of the list's narrow form of at most 31
// characters and without ','; the patterns are the list's items of 1 to 31
// characters in list order (a prefix of them when the narrow list is longer
// than its buffer); a pattern without '.' is untyped and every typed flag
// is 0 or 1; "*" and "Select Dir" give no pattern; free empties the set.
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/listing/pfa_listing.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/text/pro_wstring.h"

namespace {

using qev_fuzz::fail;

std::vector<std::string> items_of(const std::string& list) {
  std::vector<std::string> items;
  size_t start = 0;
  for (size_t comma; (comma = list.find(',', start)) != std::string::npos; start = comma + 1)
    items.push_back(list.substr(start, comma - start));
  items.push_back(list.substr(start));
  std::vector<std::string> kept;
  for (const std::string& item : items)
    if (!item.empty() && item.size() < PFA_PATTERN_SLOT) kept.push_back(item);
  return kept;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int32_t mode = static_cast<int8_t>(data[0]);
  std::u16string list = qev_fuzz::units_of(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  list = list.substr(0, list.find(u'\0'));
  auto copy = qev_fuzz::exact_copy(list);

  pfa_pattern_set set;
  if (pfa_pattern_set_build(copy.get(), mode, 77, &set) != 0) fail("build did not answer 0");
  if (set.version_mode != mode || set.version != 77) fail("version mode or version lost");
  if (set.count < 0 || (set.count == 0) != (set.patterns == nullptr) || (set.count == 0) != (set.typed == nullptr))
    fail("count and arrays disagree");
  if ((list == u"*" || list == u"Select Dir") && set.count != 0) fail("a whole-directory list gave patterns");

  std::string narrow;
  if (char* text = pro_wcs_to_new_mbs(list.c_str())) {
    narrow = text;
    memmgr_freemem(text);
  }
  const std::vector<std::string> items = items_of(narrow);
  const bool whole = narrow.size() <= PFA_PATTERN_LIST_BYTES - 2;
  if (set.count > static_cast<int32_t>(items.size())) fail("more patterns than items", narrow);
  if (whole && list != u"*" && list != u"Select Dir" && set.count != static_cast<int32_t>(items.size()))
    fail("an item was lost", narrow);
  for (int32_t i = 0; i < set.count; ++i) {
    const std::string pattern(set.patterns[i], strnlen(set.patterns[i], PFA_PATTERN_SLOT));
    if (pattern.size() >= PFA_PATTERN_SLOT) fail("pattern not terminated in its slot", narrow);
    if (pattern != items[static_cast<size_t>(i)]) fail("pattern is not the list's item", pattern);
    if (set.typed[i] != 0 && set.typed[i] != 1) fail("typed flag not 0 or 1", pattern);
    if (set.typed[i] == 1 && pattern.find('.') == std::string::npos) fail("typed without a '.'", pattern);
  }
  if (pfa_pattern_set_free(&set) != 0 || set.patterns != nullptr || set.typed != nullptr) fail("free left arrays");
  return 0;
}
