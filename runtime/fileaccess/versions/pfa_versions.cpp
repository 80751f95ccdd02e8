// Versions of a file name read from its directory's listing: the latest
// and next free numbers, and the list of every version present.
#include <stdio.h>
#include <string.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "binding/startup/report/tk_dbg.h"
#include "binding/startup/report_state/run_modes.h"
#include "runtime/fileaccess/names/pfa_cur_dir.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/streams/pfa_open.h"
#include "runtime/fileaccess/names/pfa_parsed_form.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/versions/pfa_version.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/listing/pfa_listing.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/memory/xarray/xarray.h"
#include "runtime/platform/os_family.h"
#include "runtime/text/pro_strutil.h"
#include "runtime/fileutil/reg_values.h"

namespace {

// Finds version numbers by walking a directory's listing and parsing what follows the wanted name
// in each entry. The filter hands a pair of numbers, one for an exact match and one for a match in
// another case, to a callback that keeps either the maxima or full lists. The directory has to be
// opened on the name before the walk and closed after it. Resolving a handle's version asks its
// location first and falls back on the listing.
constexpr int32_t kExists = 0;
constexpr int32_t kLatest = 1;
constexpr int32_t kNext = 2;

// Lives on the stack of pfa_visit_versions and only borrows the text and data pointers, so they
// must stay valid for the whole walk.
struct VisitContext {
  const char* text;
  size_t length;
  pfa_version_visit_fn callback;
  void* data;
};

// The filter the listing calls for each entry: it reports the entry's two
// version numbers and skips it, so the read visits every entry once.
int32_t version_filter(pfa*, const char* entry, int32_t, void* arg, int32_t) {
  auto* context = static_cast<VisitContext*>(arg);
  int32_t exact = -1;
  int32_t nocase = -1;
  // At most one of the two numbers is set, as the other case is tried only when the exact prefix
  // fails. For the text "a.prt", the entry "a.prt.3" leaves ".3" and reports 3, while "a.prtx"
  // leaves "x" and reports -1.
  if (strncmp(entry, context->text, context->length) == 0)
    exact = pfa_version_suffix(entry + context->length);
  else if (btk_strnicmp(entry, context->text, context->length) == 0)
    nocase = pfa_version_suffix(entry + context->length);
  context->callback(exact, nocase, context->data);
  return 1;
}

// -1 means no entry matched; 0 means the name was seen only without a version suffix.
struct Maxima {
  int32_t exact = -1;
  int32_t nocase = -1;
};

void keep_maxima(int32_t exact, int32_t nocase, void* data) {
  auto* maxima = static_cast<Maxima*>(data);
  if (exact > maxima->exact) maxima->exact = exact;
  if (nocase > maxima->nocase) maxima->nocase = nocase;
}

// Both arrays start null and are created by the first append. pfa_get_versions frees nocase and
// hands exact to its caller.
struct Lists {
  int32_t* exact = nullptr;
  int32_t* nocase = nullptr;
};

void collect(int32_t exact, int32_t nocase, void* data) {
  auto* lists = static_cast<Lists*>(data);
  // The filter reports unrelated entries too, as -1 and -1, so that value must not enter the
  // lists.
  if (exact != -1) xar_alloc_or_append(&lists->exact, 1, 4, 5, &exact);
  if (nocase != -1) xar_alloc_or_append(&lists->nocase, 1, 4, 5, &nocase);
}

// The location's own version of the text in the directory, when it
// answers for it.
bool ask_location(pfa* dir, const char* text, int32_t mode, int32_t* number) {
  // The temporary handle is freed whether or not the location answers, and number is written only
  // on an answer. A string version is read but not passed on.
  pfa* h = nullptr;
  if (pfa_alloc_pro_file(&h) != PFA_E_NO_ERROR) return false;
  bool answered = false;
  if (pfa_parse_relative_to(h, dir, text, 0) == PFA_E_NO_ERROR) {
    int32_t found = 0;
    char string_version[PFA_NAME_SIZE] = {};
    answered = pfaloc_call_FIPP(h, PfaGetFileVersion, mode, &found, string_version) == PFA_E_NO_ERROR;
    if (answered) *number = found;
  }
  pfa_free_pro_file(&h);
  return answered;
}

// The name, extension and version text of a handle, as listings show it.
int32_t name_and_ext(pfa* h, char* out) { return pfa_get_file_name(h, PFA_NAME_BASE | PFA_NAME_EXT, out); }

}  // namespace

// Prints the parsed number back and compares, so only the plain decimal form counts: ".3" gives 3,
// but ".03" prints as "3" and gives -1. An empty rest is version 0, a name without a suffix.
extern "C" int32_t pfa_version_suffix(const char* rest) {
  if (rest[0] == '\0') return 0;
  if (rest[0] != '.') return -1;
  const int32_t number = pro_parse_short(rest + 1);
  char text[16];
  snprintf(text, sizeof text, "%d", number);
  return strcmp(text, rest + 1) == 0 ? number : -1;
}

extern "C" int32_t pfa_visit_versions(pfa* dir, const char* text, pfa_version_visit_fn callback, void* data) {
  VisitContext context{text, strlen(text), callback, data};
  int32_t status;
  do {
    // No entry buffer is passed because the filter rejects every entry. The loop runs until the
    // read reports something other than success, so the returned status is never PFA_E_NO_ERROR.
    status = pfaloc_call_FLPPPI(dir, PfaDirReadNext, nullptr, reinterpret_cast<void*>(&version_filter), &context, 0x80);
  } while (status == PFA_E_NO_ERROR);
  return status;
}

extern "C" int32_t pfa_find_version_in_dir(pfa* dir, const char* name, int32_t mode, int32_t* number, int32_t ignored,
                                           int32_t ask_location_first) {
  (void)ignored;
  if (dir == nullptr) return PFA_E_NO_ACCESS;
  int32_t found = -1;
  // A location's answer skips the whole listing branch, including the adjustments by mode.
  if (ask_location_first == 0 || !ask_location(dir, name, mode, &found)) {
    if (pfa_open_dir_subset(dir, name, nullptr, 0) != PFA_E_NO_ERROR) return PFA_E_NO_ACCESS;
    Maxima maxima;
    pfa_visit_versions(dir, name, &keep_maxima, &maxima);
    found = maxima.exact;
    // Matches in another case count only where the location ignores case, and only when they are
    // higher.
    if (found < maxima.nocase && pfa_loc_is_case_sensitive(dir) == 0) found = maxima.nocase;
    pfa_close(dir);
    // Turns the highest number into the answer for the mode. With nothing found, latest fails and
    // the other modes give 1. A highest of 4 gives 5 for next and 4 otherwise. A file without a
    // suffix (0) counts as version 1, so next gives 2 and exists gives 1, while latest keeps 0.
    if (found == -1) {
      if (mode == kLatest) return PFA_E_NOT_FOUND;
      found = 1;
    } else if (found > 0) {
      if (mode == kNext && found >= PFA_VERSION_MAX) return PFA_E_NO_SPACE;
      if (mode == kNext) found++;
    } else if (mode == kNext) {
      found = 2;
    } else if (mode == kExists) {
      found = 1;
    }
  }
  *number = found;
  if (pro_os_is_not_nt() == 0) reg_register_file_versions(found);
  return PFA_E_NO_ERROR;
}

extern "C" int32_t pfa_resolve_version(pfa* h, int32_t mode, int32_t* number) {
  if (!pfa_is_valid(h)) return PFA_E_NOT_VALID;
  if (number == nullptr) return PFA_E_INVALID_INPUT;
  // This mode returns the number held in the handle without looking at the location or the disk.
  if (mode == kExists) {
    *number = h->version;
    return PFA_E_NO_ERROR;
  }
  if (mode != kLatest && mode != kNext) return PFA_E_INVALID_INPUT;
  int32_t found = 0;
  char string_version[PFA_NAME_SIZE] = {};
  if (pfaloc_call_FIPP(h, PfaGetFileVersion, mode, &found, string_version) == PFA_E_NO_ERROR) {
    // A location's answer past the last version would wrap in the handle.
    if (mode == kNext && found > PFA_VERSION_MAX) return PFA_E_NO_SPACE;
    *number = found;
    // A negative number is still stored in the result, so callers must go by the status.
    return found < 0 ? PFA_E_NOT_FOUND : PFA_E_NO_ERROR;
  }
  pfa* made = nullptr;
  pfa* listed = pfa_parsed_form(h, &made);
  pfa* dir = pfa_new_containing_dir(listed);
  char text[PFA_NAME_SIZE + 8];
  int32_t status = PFA_E_NO_ACCESS;
  if (dir != nullptr && name_and_ext(listed, text) == PFA_E_NO_ERROR)
    status = pfa_find_version_in_dir(dir, text, mode, number, 0, 0);
  pfa_free_pro_file(&dir);
  pfa_free_pro_file(&made);
  return status;
}

// Returns the count, or -1 on failure, and passes the array to the caller, who releases it with
// xar_free. The numbers come in listing order, so pfa_resolve_version_spec sorts them before use.
extern "C" int32_t pfa_get_versions(pfa* h, int32_t** list) {
  if (is_debug_mode_on(9998)) dbg_info_msg("pfa_get_versions", "Find all versions of this file.");
  if (!pfa_is_valid(h) || list == nullptr) return -1;
  *list = nullptr;
  pfa* made = nullptr;
  pfa* listed = pfa_parsed_form(h, &made);
  pfa* dir = pfa_new_containing_dir(listed);
  char text[PFA_NAME_SIZE + 8];
  const bool named = name_and_ext(listed, text) == PFA_E_NO_ERROR;
  // The listed handle may be the one in made, so it is freed only after the directory and the name
  // have been taken from it.
  pfa_free_pro_file(&made);
  if (dir == nullptr || !named || pfa_open_dir_subset(dir, text, nullptr, 0) != PFA_E_NO_ERROR) {
    pfa_dispose(&dir);
    return -1;
  }
  Lists lists;
  pfa_visit_versions(dir, text, &collect, &lists);
  // Appends the other-case numbers after the exact ones: with "a.prt.1", "A.PRT.2" and "a.prt.3"
  // the lists 1, 3 and 2 become 1, 3, 2.
  if (pfa_loc_is_case_sensitive(h) == 0 && lists.nocase != nullptr)
    xar_alloc_or_append(&lists.exact, xar_count(&lists.nocase), 4, 5, lists.nocase);
  xar_free(&lists.nocase);
  pfa_dispose(&dir);
  *list = lists.exact;
  return xar_count(&lists.exact);
}
