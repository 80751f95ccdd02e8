// Directory test with one trailing delimiter removed from the caller's text
// and the system's critical-error boxes off while it runs, so that an empty
// removable drive answers 0 instead of asking the user.
#include "runtime/fileaccess/names/pfafs_props.h"

#include "emu/win32/win32.h"
#include "runtime/fileaccess/pfa.h"
#include "runtime/fileutil/dir_paths.h"
#include "runtime/fileutil/files/is_directory.h"

static const UINT kFailCriticalErrors = 1;

extern "C" int32_t is_directory(char* path) {
  if (path == nullptr || path[0] == '\0') return 0;
  // The root rule keeps "\" and "C:\" whole: cutting them would name the
  // current directory of a drive instead of its root.
  remove_dir_delim(path, 1);

  const UINT previous = SetErrorMode(kFailCriticalErrors);
  const uint32_t attributes = static_cast<uint32_t>(pfafs_get_file_attributes(path));
  SetErrorMode(previous);
  if (attributes == INVALID_FILE_ATTRIBUTES) return 0;
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? 1 : 0;
}
