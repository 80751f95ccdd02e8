// The output of a command, read through a pipe into the caller's buffer.
#include "runtime/platform/hostinfo/pro_host_info.h"
#include "runtime/platform/process/pfu_process.h"

extern "C" int32_t pro_read_command_output(const char* command, char* buffer, int32_t* size) {
  if (buffer == nullptr || size == nullptr) return -1;
  const int32_t wanted = *size > 0 ? *size : 0;
  *size = 0;
  PF_File_Ptr input = nullptr;
  PF_File_Ptr output = nullptr;
  Pro_subproc* child = nullptr;
  PF_Status status = pfu_spawn_piped(command, 0, wanted, wanted, &input, &output, &child, 0);
  if (status != PF_OK) return status;
  // The child reads nothing from us: its input ends at once.
  pfu_fclose(&input);
  int32_t got = 0;
  if (wanted > 0) status = pfu_fread(output, wanted, &got, buffer);
  // Closing our end first lets a child that writes more than was read end
  // instead of blocking on a full pipe.
  pfu_fclose(&output);
  uint32_t code = 0;
  const int32_t waited = pro_wait_for_subproc(1, &child, &code);
  pro_subproc_free(&child);
  *size = got;
  return waited >= 0 ? PF_TRAP : status;
}
