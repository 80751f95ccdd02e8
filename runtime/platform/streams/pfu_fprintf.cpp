// Formatted writing through pro_vsprintf and pfu_fputs.
#include "binding/startup/report/tk_msg.h"
#include "runtime/platform/streams/pfu_stream.h"
#include "runtime/text/pro_format.h"

// Formats the whole text first and then writes it with one pfu_fputs, so a failed format puts
// nothing into the stream. pfu_fprintf only gathers its arguments and passes on the status.
extern "C" PF_Status pfu_vfprintf(PF_File_Ptr stream, const char* format, va_list args) {
  const char* text = pro_vsprintf(nullptr, format, args);
  if (text == nullptr) {
    msg_report_fatal("pfu_vfprintf", "pro_vsprintf () failed.");
    return PF_TRAP;
  }
  return pfu_fputs(stream, text);
}

extern "C" PF_Status pfu_fprintf(PF_File_Ptr stream, const char* format, ...) {
  va_list args;
  va_start(args, format);
  PF_Status status = pfu_vfprintf(stream, format, args);
  va_end(args);
  return status;
}
