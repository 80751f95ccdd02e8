// The wide splitter of a path into host and share, device, directory,
// name, extension and version.
#include <initializer_list>

#include "runtime/fileutil/file_names.h"
#include "runtime/fileutil/fileutil.h"
#include "runtime/text/pro_wstring.h"

namespace {

void put(char16_t* out, const char16_t* start, size_t length) {
  if (out == nullptr) return;
  for (size_t i = 0; i < length; i++) out[i] = start[i];
  out[length] = u'\0';
}

}  // namespace

extern "C" void split_path_w(const char16_t* path, char16_t* host, char16_t* device, char16_t* directory,
                             char16_t* name, char16_t* extension, int32_t* version) {
  for (char16_t* out : {host, device, directory, name, extension})
    if (out != nullptr) out[0] = u'\0';
  if (version != nullptr) *version = 0;
  if (path == nullptr) return;
  const size_t length = pro_wcslen(path);
  if (length >= FILEUTIL_PATH_UNITS) return;
  char16_t copy[FILEUTIL_PATH_UNITS];
  pro_wcscpy(copy, path);
  const char16_t* work = copy;

  // "\\host\share\rest": the share is the device, and the device step does
  // not look for another one in the rest.
  bool share_found = false;
  if (host != nullptr && length > 1 && copy[0] == u'\\' && copy[1] == u'\\') {
    const char16_t* host_start = copy + 2;
    const char16_t* host_end = pro_wcschr(host_start, u'\\');
    if (host_end == nullptr) {
      work = copy + length;
    } else {
      put(host, host_start, static_cast<size_t>(host_end - host_start));
      const char16_t* share_end = pro_wcschr(host_end + 1, u'\\');
      if (share_end == nullptr) share_end = copy + length;
      put(device, host_end + 1, static_cast<size_t>(share_end - host_end - 1));
      work = share_end;
      share_found = true;
    }
  }
  // "c:rest", or "$device\rest" (the rest keeps its delimiter).
  if (device != nullptr && !share_found) {
    if (const char16_t* colon = pro_wcschr(work, u':')) {
      put(device, work, static_cast<size_t>(colon - work));
      work = colon + 1;
    } else if (work[0] == u'$') {
      if (const char16_t* delimiter = pro_wcschr(work, u'\\')) {
        put(device, work + 1, static_cast<size_t>(delimiter - work - 1));
        work = delimiter;
      }
    }
  }
  // The directory ends at the later of the last '\' and the last '/'.
  const char16_t* rest = work;
  if (directory != nullptr) {
    const char16_t* back = pro_wcsrchr(work, u'\\');
    const char16_t* slash = pro_wcsrchr(work, u'/');
    const char16_t* last = back == nullptr || (slash != nullptr && slash > back) ? slash : back;
    if (last != nullptr) {
      put(directory, work, static_cast<size_t>(last + 1 - work));
      rest = last + 1;
    }
  }
  if (name == nullptr) return;
  char16_t base[FILEUTIL_PATH_UNITS];
  int32_t number = 0;
  split_version_w(rest, &number, base);
  if (version != nullptr) *version = number;
  const char16_t* dot = pro_wcsrchr(base, u'.');
  if (dot != nullptr && dot != base) {
    put(name, base, static_cast<size_t>(dot - base));
    if (extension != nullptr) pro_wcscpy(extension, dot + 1);
  } else {
    pro_wcscpy(name, base);
  }
}
