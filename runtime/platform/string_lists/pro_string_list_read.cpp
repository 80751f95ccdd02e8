// Reading string lists from the lines of a portable stream, one fixed line
// buffer at a time: the stream never delivers more than the buffer holds,
// and a line that does not fit fails the whole read.
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/ptrarray/ptrarray.h"
#include "runtime/memory/xarray/xarray.h"
#include "runtime/platform/string_lists/pro_string_list_io.h"
#include "runtime/text/pro_strutil.h"
#include "runtime/text/pro_wstring.h"

namespace {

char* narrow_item(const char* line) { return pro_strdup(line); }
char16_t* wide_item(const char* line) { return pro_wstring_fmt("%s", line); }

// Appends the item made of the line; false when it cannot be made or put.
template <typename T, typename Make>
bool append_line(T*** list, const char* line, Make make) {
  T* item = make(line);
  if (item == nullptr) return false;
  if (xar_append(list, 1, &item) != nullptr) return true;
  memmgr_freemem(item);
  return false;
}

template <typename T, typename Make>
T** read_lines(PF_File_Ptr stream, Make make, bool keep_unended_line) {
  T** list = static_cast<T**>(xar_alloc_global(0, 8, 4));
  if (list == nullptr) return nullptr;
  char line[PRO_STRING_LIST_LINE];
  for (;;) {
    line[0] = '\0';
    const PF_Status status = pfu_fgets(stream, line, (int32_t)sizeof line);
    if (status == PF_OK) {
      if (append_line(&list, pro_str_cut_newline(line), make)) continue;
    } else if (status == PF_EOF) {
      if (!keep_unended_line || line[0] == '\0' || append_line(&list, line, make)) return list;
    }
    xar_free_with_items(&list);
    return nullptr;
  }
}

}  // namespace

extern "C" pro_string_list pro_string_list_read(PF_File_Ptr stream) {
  return read_lines<char>(stream, narrow_item, true);
}

extern "C" pro_wstring_list pro_wstring_list_read(PF_File_Ptr stream) {
  return read_lines<char16_t>(stream, wide_item, false);
}
