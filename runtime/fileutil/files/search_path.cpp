// Seven lists of directories in which files are looked for, one per key
// 1 to 7. A list keeps its directories in the order they were added, never
// holds one text twice, and lives from its first directory to the end of
// the process.
#include "runtime/fileaccess/pfa.h"
#include "runtime/fileutil/files/file_ops.h"
#include "runtime/fileutil/files/search_path.h"
#include "runtime/memory/xarray/xarray.h"
#include "runtime/text/pro_wstring.h"

namespace {

typedef char16_t search_dir[SEARCH_PATH_DIR_UNITS];

struct search_path_row {
  int32_t key;
  search_dir* list;  // xarray, null until the first directory is added
};

search_path_row search_path_table[] = {{1, nullptr}, {2, nullptr}, {3, nullptr}, {4, nullptr},
                                       {5, nullptr}, {6, nullptr}, {7, nullptr}};
constexpr int32_t kRowCount = 7;

search_path_row* row_of(int32_t key) {
  for (int32_t i = 0; i < kRowCount; ++i)
    if (search_path_table[i].key == key) return &search_path_table[i];
  return nullptr;
}

int32_t index_of(const search_path_row* row, const char16_t* directory) {
  const int32_t count = xar_count(&row->list);
  for (int32_t i = 0; i < count; ++i)
    if (pro_wcscmp(row->list[i], directory) == 0) return i;
  return -1;
}

}  // namespace

// A directory that does not fit an element (with its terminator) is not
// added: a cut text would name another directory.
extern "C" int32_t search_path_add(int32_t key, const char16_t* directory) {
  search_path_row* row = row_of(key);
  if (row == nullptr || directory == nullptr || pro_wcslen(directory) >= SEARCH_PATH_DIR_UNITS) return 0;
  if (row->list != nullptr && index_of(row, directory) >= 0) return 1;
  if (row->list == nullptr) {
    search_dir* list = static_cast<search_dir*>(xar_alloc_global(1, sizeof(search_dir), 1));
    if (list == nullptr) return 0;
    pro_wcscpy(list[0], directory);
    row->list = list;
    return 1;
  }
  search_dir element = {};
  pro_wcscpy(element, directory);
  return xar_append(&row->list, 1, element) != nullptr ? 1 : 0;
}

// An emptied list stays allocated.
extern "C" int32_t search_path_remove(int32_t key, const char16_t* directory) {
  search_path_row* row = row_of(key);
  if (row == nullptr || row->list == nullptr || directory == nullptr) return 0;
  const int32_t at = index_of(row, directory);
  if (at < 0) return 0;
  xar_remove(&row->list, at, 1);
  return 1;
}

extern "C" int32_t search_path_find(const char16_t* file_name, int32_t key, char16_t* out) {
  const search_path_row* row = row_of(key);
  if (row == nullptr || row->list == nullptr || file_name == nullptr) return 0;
  const int32_t count = xar_count(&row->list);
  for (int32_t i = 0; i < count; ++i) {
    char16_t full[SEARCH_PATH_DIR_UNITS];
    full_name_in_dir_w(file_name, row->list[i], nullptr, full);
    if (full[0] != u'\0' && file_access_any_case_w(full, 0) == 0) {
      if (out != nullptr) pro_wcscpy(out, full);
      return 1;
    }
  }
  return 0;
}
