// The text transfer of a whole file.
#include "emu/win32/files/file_replace.h"
#include "runtime/platform/paths/pfu_path.h"
#include "runtime/platform/sockets/pfu_socket.h"

extern "C" PF_Status pfu_send_file(const char* path, PF_File_Ptr target) {
  PF_File_Ptr file = nullptr;
  const PF_Status opened = pfu_fopen(path, PFU_READ, PFU_TEXT, 512, &file);
  if (opened != PF_OK) return opened;
  const PF_Status sent = pfu_fsend(file, target);
  pfu_fclose(&file);
  return sent;
}

extern "C" PF_Status pfu_receive_file(PF_File_Ptr source, const char* path) {
  // The file is written anew through the system's replace: a transfer that
  // breaks off leaves the old file as it was (or written in place under a
  // journal where it has other names).
  PF_File_Ptr file = nullptr;
  struct emu_replace* replace = nullptr;
  const PF_Status opened = pfu_replace_open_path(path, -1, EMU_REPLACE_IN_PLACE, nullptr, PFU_TEXT, &replace, &file);
  if (opened != PF_OK) return opened;
  const PF_Status received = pfu_freceive(source, file);
  // The close writes the last bytes out: bytes taken but not stored make
  // the result a failure. A sender that ended early (PF_EOF) still gives
  // the file what it sent, as before.
  const PF_Status kept = received == PF_OK || received == PF_EOF ? PF_OK : received;
  const PF_Status finished = pfu_replace_finish(replace, &file, kept);
  return finished != PF_OK ? finished : received;
}
