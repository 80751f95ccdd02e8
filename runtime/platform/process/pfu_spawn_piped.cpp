// Starting a command with pipes to its standard input and from its
// standard output and error, as text streams for the caller. The child's
// ends are closed in the parent as soon as the child has them, so the
// child's end of its output is the only writer left (its end is end of
// data for the caller) and the caller's closing of the input stream is end
// of data for the child.
#include "emu/win32/core/handle.h"
#include "emu/win32/process/process.h"
#include "runtime/platform/process/pfu_process.h"

namespace {

void close_if(void* h) {
  if (h != nullptr) CloseHandle(h);
}

}  // namespace

extern "C" PF_Status pfu_spawn_piped(const char* command, int32_t, int32_t input_size, int32_t output_size,
                                     PF_File_Ptr* input, PF_File_Ptr* output, Pro_subproc** record, int32_t flags) {
  if (input != nullptr) *input = nullptr;
  if (output != nullptr) *output = nullptr;
  if (command == nullptr || record == nullptr || input_size < 0 || output_size < 0) return PF_INVALID_ARG;
  void *in_read = nullptr, *in_write = nullptr, *out_read = nullptr, *out_write = nullptr;
  PF_Status status = input != nullptr ? pfu_make_pipe(&in_read, &in_write) : PF_OK;
  if (status == PF_OK && output != nullptr) status = pfu_make_pipe(&out_read, &out_write);
  if (status == PF_OK) status = pfu_spawn(command, in_read, out_write, out_write, record, flags);
  close_if(in_read);
  close_if(out_write);
  if (status != PF_OK) {
    close_if(in_write);
    close_if(out_read);
    return status;
  }
  if (input != nullptr)
    pfu_fdopen(in_write, PF_NULL_Descriptor, nullptr, PFU_WRITE, PFU_PIPE, PFU_TEXT, input_size, input);
  if (output != nullptr)
    pfu_fdopen(out_read, PF_NULL_Descriptor, nullptr, PFU_READ, PFU_PIPE, PFU_TEXT, output_size, output);
  if ((input != nullptr && *input == nullptr) || (output != nullptr && *output == nullptr)) {
    // No stream record: nothing would ever talk to the child, so it ends.
    if (input != nullptr && *input != nullptr)
      pfu_fclose(input);
    else
      close_if(in_write);
    if (output != nullptr && *output != nullptr)
      pfu_fclose(output);
    else
      close_if(out_read);
    TerminateProcess((*record)->handle, static_cast<UINT>(-1));
    pro_subproc_free(record);
    return PF_NO_MEMORY;
  }
  return PF_OK;
}

extern "C" PF_Status pfu_spawn_piped_1(const char* command, int32_t unused, int32_t input_size, int32_t output_size,
                                       PF_File_Ptr* input, PF_File_Ptr* output, Pro_subproc** record) {
  return pfu_spawn_piped(command, unused, input_size, output_size, input, output, record, PFU_SPAWN_DETACHED);
}

extern "C" PF_Status pfu_run_detached(const char* command, Pro_subproc** record) {
  return pfu_spawn_piped_1(command, 0, 0, 0, nullptr, nullptr, record);
}
