// The text transfer: a text's bytes, then 0x04.
#include "binding/startup/report/tk_msg.h"
#include "runtime/platform/sockets/pfu_socket.h"

extern "C" PF_Status pfu_fsend(PF_File_Ptr source, PF_File_Ptr target) {
  for (;;) {
    char byte;
    const PF_Status read = pfu_fgetc(source, &byte);
    if (read == PF_EOF) return pfu_fputc(target, PFU_END_OF_TEXT);
    if (read != PF_OK) return read;
    // The receiver would take it for the end of the text.
    if (byte == PFU_END_OF_TEXT) {
      msg_report_fatal("pfu_fsend", "'^D' is not permitted in text files");
      return PF_TRAP;
    }
    const PF_Status written = pfu_fputc(target, static_cast<unsigned char>(byte));
    if (written != PF_OK) return written;
  }
}

extern "C" PF_Status pfu_freceive(PF_File_Ptr source, PF_File_Ptr target) {
  for (;;) {
    char byte;
    const PF_Status read = pfu_fgetc(source, &byte);
    if (read != PF_OK) return read;  // 3 when the sender went away before 0x04
    if (byte == PFU_END_OF_TEXT) return PF_OK;
    const PF_Status written = pfu_fputc(target, static_cast<unsigned char>(byte));
    if (written != PF_OK) return written;
  }
}
