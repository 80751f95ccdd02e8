// Opening a file for reading where its name points or in the first
// directory of a key's search path that holds it; a file found nowhere is
// reported on the console and in the error log.
#include <vector>

#include "emu/crt/crt_no_link.h"
#include "emu/crt/crt_stdio.h"
#include "runtime/fileaccess/pfa.h"
#include "runtime/fileutil/files/file_ops.h"
#include "runtime/fileutil/files/search_path.h"
#include "runtime/text/pro_format.h"
#include "runtime/text/pro_strutil.h"
#include "runtime/text/pro_wstring.h"

namespace {

// The log entry is sized for the name: a long name is never cut or
// written past the buffer. The name's control characters are written
// visibly: a line end in it puts no line of its own into the log.
void report_not_found(const char16_t* raw) {
  std::vector<char16_t> name(4 * pro_wcslen(raw) + 1);
  pro_wcs_escape_controls(raw, name.data(), name.size());
  pro_printf("Could not find file %ws\n", name.data());
  static const char kEntry[] = "\nFile Not Found:\nCould not find file %ws\n";
  std::vector<char16_t> entry(name.size() + sizeof kEntry);
  if (pro_swprintf(entry.data(), kEntry, name.data()) >= 0) msg_append_error(entry.data());
  msg_close_error_log();
}

}  // namespace

extern "C" FILE* search_path_open(const char16_t* file_name, int32_t key, int32_t report) {
  if (file_name == nullptr) return nullptr;
  FILE* stream = file_fopen_any_case_w(file_name, "r");
  // The file where the name points comes first, unless another user could
  // have put it there: theirs, in a folder others may write to.
  if (stream != nullptr && crt_stream_planted(stream) == 0) return stream;
  if (stream != nullptr) crt_fclose(stream);
  char16_t found[SEARCH_PATH_DIR_UNITS];
  if (search_path_find(file_name, key, found) != 0) {
    stream = file_fopen_any_case_w(found, "r");
    if (stream != nullptr) return stream;
  }
  if (report != 0) report_not_found(file_name);
  return nullptr;
}
