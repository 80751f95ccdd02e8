// Shortens a path for a list of recent files: leading directories while
// they fit, then trailing ones, with "..." for what lies between.
#include "binding/startup/report/tk_dbg.h"
#include "runtime/fileutil/file_names.h"
#include "runtime/fileutil/fileutil.h"
#include "runtime/text/pro_wstring.h"

namespace {

int32_t invalid() {
  dbg_err_crash_fmt("mru_short_label", "invalid input");
  return 0;
}

}  // namespace

extern "C" int32_t mru_short_label(const char16_t* path, char16_t* out, int32_t width) {
  if (path == nullptr || out == nullptr || width <= 0) return invalid();
  const int32_t length = static_cast<int32_t>(pro_wcslen(path));
  if (length >= FILEUTIL_PATH_UNITS) return invalid();
  if (length <= width) {
    if (out != path) pro_wcscpy(out, path);
    return 0;
  }
  char16_t work[FILEUTIL_PATH_UNITS];
  pro_wcscpy(work, path);

  char16_t separator = u'\\';
  const char16_t* last = pro_wcsrchr(work, separator);
  if (last == nullptr) {
    separator = u'/';
    last = pro_wcsrchr(work, separator);
  }
  int32_t tail = last != nullptr ? static_cast<int32_t>(last - work) : 0;
  int32_t dots = last != nullptr ? 3 : 0;
  int32_t head_end = 0;  // the head's last character
  int64_t budget = static_cast<int64_t>(width) - (length - tail) - dots - 1;
  while (budget > 0 && head_end < tail) {
    int32_t next = head_end + 1;
    while (next < tail && work[next] != separator) next++;
    if (next < tail && next - head_end <= budget) {
      budget -= next - head_end;
      head_end = next;
      continue;
    }
    int32_t previous = tail - 1;
    while (previous > head_end && work[previous] != separator) previous--;
    if (previous > head_end && tail - previous <= budget) {
      budget -= tail - previous;
      tail = previous;
      continue;
    }
    break;
  }
  int32_t head_start = 0;
  if (head_end + 1 == tail) {
    // Nothing left out between head and tail: the whole path, cut below.
    tail = 0;
    dots = 0;
  }
  char16_t label[FILEUTIL_PATH_UNITS + 4];
  int32_t n = 0;
  if (head_start != tail)
    for (int32_t i = 0; i <= head_end; i++) label[n++] = work[i];
  for (int32_t i = 0; i < dots; i++) label[n++] = u'.';
  for (int32_t i = tail; i < length; i++) label[n++] = work[i];
  if (n > width) {
    // Cut to exactly width characters ending in "..."; a width below 3
    // keeps only as many dots as fit.
    const int32_t keep = width >= 3 ? width - 3 : 0;
    n = keep;
    for (int32_t i = 0; n < width; i++) label[n++] = u'.';
  }
  for (int32_t i = 0; i < n; i++) out[i] = label[i];
  out[n] = u'\0';
  return 1;
}
