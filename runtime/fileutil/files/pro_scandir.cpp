// Lists a directory into records of the process-wide arena and a list of
// their addresses, optionally filtered and sorted.
#include <string.h>

#include "runtime/fileaccess/pfa.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileutil/fileutil.h"
#include "runtime/fileaccess/streams/pfa_open.h"
#include "runtime/memory/xarray/xarray.h"
#include "runtime/text/pro_wstring.h"
#include "runtime/fileutil/dir_paths.h"
#include "runtime/fileutil/files/file_ops.h"
#include "runtime/fileutil/files/versions.h"
#include "runtime/fileutil/lzw.h"
#include "runtime/memory/sort/sort.h"

namespace {

// The entry's file name with name, extension and version.
constexpr int32_t kFileNameParts = 0x38;
// The status of pfa_dir_read_next that ends the loop; any other non-zero status only passes over
// the entry.
constexpr int32_t kQuit = 5;

// An xarray of record addresses, reused by each listing. Callers receive this very array, so their
// result holds only until the next call.
pro_dirent** list = nullptr;

// The sort passes the caller's compare function through data, so no static is needed for it.
int32_t compare_records(const void* a, const void* b, void* data) {
  return reinterpret_cast<pro_dirent_compare_fn>(data)(static_cast<const pro_dirent*>(a),
                                                       static_cast<const pro_dirent*>(b));
}

}  // namespace

// Returns the number of entries, or -1. Failures before the read loop leave out untouched. The
// user values go to select only, not to compare.
extern "C" int32_t pro_scandir(const char16_t* directory, pro_dirent*** out, pro_dirent_select_fn select,
                               pro_dirent_compare_fn compare, void* user1, void* user2) {
  // The records of the last listing go; block 0 stays for this one.
  free_pro_dirents();
  if (list != nullptr) xar_resize(&list, 0);
  // Checked after the release above, so even a rejected call ends the previous listing.
  if (out == nullptr || directory == nullptr) return -1;
  // The extra byte holds the backslash that may be appended to a name filling the conversion's
  // limit.
  char name[FILEUTIL_NARROW_NAME_BYTES + 1];
  if (pro_wcs_to_mbs_buf(directory, name, FILEUTIL_NARROW_NAME_BYTES) != PRO_WCS_BUF_DONE) return -1;
  const size_t length = strlen(name);
  if (length == 0 || name[length - 1] != '\\') strcat(name, "\\");
  pfa* dir = nullptr;
  if (pfa_alloc_pro_file(&dir) != 0 || dir == nullptr) return -1;
  if (pfa_parse_to_pro_file(dir, name) != 0 || pfa_open_dir(dir) != 0) {
    pfa_free_pro_file(&dir);
    return -1;
  }
  pfa* entry = nullptr;
  if (pfa_alloc_pro_file(&entry) != 0 || entry == nullptr) {
    pfa_close(dir);
    pfa_free_pro_file(&dir);
    return -1;
  }
  bool refused = false;
  for (int32_t status; !refused && (status = pfa_dir_read_next(dir, entry)) != kQuit;) {
    if (status != 0) continue;
    pro_dirent record;
    memset(&record, 0, sizeof record);
    char file_name[FILEUTIL_NAME_MAX + 8];
    if (pfa_get_file_name(entry, kFileNameParts, file_name) != 0) continue;
    size_t n = strlen(file_name);
    // A name too long for the record is left out, not cut.
    if (n > PRO_DIRENT_NAME_MAX) continue;
    // "sub\" of length 4 is stored as "sub" with length 3.
    if (n > 0 && file_name[n - 1] == '\\') file_name[--n] = '\0';
    record.name_length = static_cast<uint16_t>(n);
    memcpy(record.name, file_name, n + 1);
    // The filter sees the directory as the caller wrote it, without the appended backslash; 0
    // drops the entry before it takes arena space.
    if (select != nullptr) {
      char16_t wide[PRO_DIRENT_NAME_MAX + 1];
      if (pro_str_to_wstr(wide, record.name) == nullptr || select(directory, wide, user1, user2) == 0) continue;
    }
    pro_dirent* copy = allocate_pro_dirent(&record);
    // The arena refused the record and released the earlier ones with it:
    // nothing of this listing may be handed out.
    if (copy == nullptr) {
      refused = true;
      break;
    }
    // Only the address is appended; the record itself stays in the arena.
    xar_alloc_or_append(&list, 1, sizeof(pro_dirent*), 10, &copy);
  }
  pfa_close(dir);
  pfa_free_pro_file(&entry);
  pfa_free_pro_file(&dir);
  if (refused) {
    // These addresses point to released records, so the list is emptied before out receives it.
    if (list != nullptr) xar_resize(&list, 0);
    *out = list;
    return -1;
  }
  const int32_t count = list != nullptr ? xar_count(&list) : 0;
  // Sorting moves the addresses, not the records.
  if (compare != nullptr && count > 1)
    sort_ptrs_with_data(count, compare_records, reinterpret_cast<void**>(list), reinterpret_cast<void*>(compare));
  *out = list;
  if (count == 0) free_pro_dirents();
  return count;
}
