// The text transfer of a whole file.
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
  PF_File_Ptr file = nullptr;
  const PF_Status opened = pfu_fopen(path, PFU_WRITE_NEW, PFU_TEXT, 512, &file);
  if (opened != PF_OK) return opened;
  const PF_Status received = pfu_freceive(source, file);
  // The close writes the last bytes out: bytes taken but not stored make
  // the result a failure, also after a sender that ended early.
  const PF_Status closed = pfu_fclose(&file);
  return (received == PF_OK || received == PF_EOF) && closed != PF_OK ? closed : received;
}
