// The stored name of a disk-file stream.
#include <string.h>

#include "binding/startup/report/tk_msg.h"
#include "runtime/platform/paths/pfu_path.h"

extern "C" void pfu_get_path(PF_File_Ptr stream, char* out) {
  out[0] = '\0';
  if (stream == nullptr || stream->kind != PFU_DISK_FILE) {
    msg_report_fatal("pfu_get_path", "Not a disk file.");
    return;
  }
  // The stored name went through pfu_make_abs_path, so it fits; the copy is
  // bounded all the same.
  if (stream->name != nullptr) pfu_path_copy(out, stream->name);
}
