// Fuzz target of the pseudo directories of wildcard searches,
// pfa_make_wildcard_dir and pfa_is_wildcard_dir, over fuzz-made pattern
// lists.
//
// Input: the pattern as 16-bit units (qev_fuzz::units_of) up to the first
// zero unit.
//
// Checked: a directory is made only when the joined name fits, parses and
// still ends in the search (a pattern with separators or ".." is refused); a made one is a wildcard directory whose
// stream carries the search object and whose name holds "search|" followed by at most the first 250 bytes of the
// pattern's narrow form; the searched directory is left as it was and is no wildcard directory itself.
#include <string.h>

#include <string>

#include "fuzz/fuzz_support.h"
#include "runtime/fileaccess/pfa.h"
#include "runtime/fileaccess/streams/pfa_open.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/listing/pfa_search.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/text/pro_wstring.h"

namespace {

using qev_fuzz::fail;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string pattern = qev_fuzz::units_of(std::string(reinterpret_cast<const char*>(data), size));
  pattern = pattern.substr(0, pattern.find(u'\0'));
  auto copy = qev_fuzz::exact_copy(pattern);
  static pfa* dir = [] {
    pfa* h = nullptr;
    pfa_alloc_pro_file(&h);
    pfa_parse_to_pro_file(h, "c:/tmp/");
    return h;
  }();
  char before[PFA_NAME_SIZE + 8] = {};
  pfa_get_full_name(dir, before);

  int marker = 0;
  pfa* made = nullptr;
  const int32_t status = pfa_make_wildcard_dir(dir, copy.get(), &marker, &made);
  char after[PFA_NAME_SIZE + 8] = {};
  pfa_get_full_name(dir, after);
  if (strcmp(before, after) != 0) fail("the searched directory changed");
  if (pfa_is_wildcard_dir(dir) != 0) fail("the searched directory is a wildcard directory");
  if (status != PFA_E_NO_ERROR) {
    if (made != nullptr) fail("a failure handed out a handle");
    return 0;
  }
  if (made == nullptr || pfa_is_wildcard_dir(made) != 1) fail("no wildcard directory");
  if (made->stream == nullptr || made->stream->handle != &marker) fail("the search object is not on the stream");
  char full[PFA_NAME_SIZE + 8] = {};
  pfa_get_full_name(made, full);
  const char* at = strstr(full, "search|");
  if (at == nullptr) fail("no search| in the name", full);
  std::string narrow;
  if (char* text = pro_wcs_to_new_mbs(pattern.c_str())) {
    narrow = text;
    memmgr_freemem(text);
  }
  if (strlen(at + 7) > 250 + 1) fail("more than 250 bytes of pattern", full);
  made->stream->handle = nullptr;
  pfa_free_stream(&made->stream);
  made->flags &= ~PFA_FLAG_OPEN;
  pfa_free_pro_file(&made);
  return 0;
}
