// Pipes and reads and writes on raw handles, in the argument order of the
// C library's stream functions. The byte count of a transfer is element
// size times element count taken as a 32-bit number.
#include "basictk/baselib/srcrtl/btk_port.h"
#include "binding/startup/report/tk_runmode.h"
#include "runtime/platform/console/nt_printf.h"
#include "runtime/platform/nt_console.h"
#include "emu/win32/files/fileio.h"
#include "emu/win32/core/handle.h"
#include "emu/win32/core/lasterror.h"
#include "emu/win32/process/wait.h"

namespace {

// Wraps the Win32 pipe and file calls for callers that count in elements. The reads and writes
// check the handle, the counts and the buffer, turn size times count into bytes with byte_count,
// and make one synchronous ReadFile or WriteFile call. The forms without a _1 suffix divide the
// bytes moved back into whole elements, while the _1 forms return bytes. No state is held here,
// and the handles stay the caller's to close.
enum { kPipeBufferSize = 2048 };

bool is_invalid(void* handle) { return handle == INVALID_HANDLE_VALUE; }

DWORD byte_count(int32_t size, int32_t count) {
  return static_cast<DWORD>(static_cast<uint32_t>(size) * static_cast<uint32_t>(count));
}

}  // namespace

extern "C" int32_t nt_pipe_create(void* handles[2]) {
  // TRUE makes both ends inheritable, so a child process started with handle inheritance can use
  // them.
  SECURITY_ATTRIBUTES inherit = {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE read_end = nullptr, write_end = nullptr;
  // The caller's array is written only after CreatePipe succeeds, so a result of -1 leaves its old
  // contents.
  if (handles == nullptr || !CreatePipe(&read_end, &write_end, &inherit, kPipeBufferSize)) return -1;
  handles[0] = read_end;
  handles[1] = write_end;
  if (get_run_mode() != 0) nt_printf("Handles are 0x%p and 0x%p\n", read_end, write_end);
  return 0;
}

extern "C" int32_t nt_handle_flush(void* handle) {
  if (!is_invalid(handle)) FlushFileBuffers(handle);
  return 0;
}

extern "C" int32_t nt_handle_read(void* buffer, int32_t size, int32_t count, void* handle) {
  if (is_invalid(handle)) return -1;
  // An empty request succeeds before the buffer is looked at, so a null buffer is accepted with
  // it. It also keeps a size of 0 away from the division below.
  if (size == 0 || count == 0) return 0;
  if (buffer == nullptr) return -1;
  DWORD done = 0;
  if (!ReadFile(handle, buffer, byte_count(size, count), &done, nullptr)) return -1;
  // A partial element at the end is not counted, though its bytes are in the buffer: 10 bytes read
  // with size 4 give 2.
  return static_cast<int32_t>(done / static_cast<uint32_t>(size));
}

extern "C" int32_t nt_pipe_read_1(void* buffer, int32_t size, int32_t count, void* handle, int64_t* bytes_read) {
  // Cleared before the checks so that every early return leaves a count of 0.
  if (bytes_read != nullptr) *bytes_read = 0;
  if (is_invalid(handle)) return -1;
  if (size == 0 || count == 0) return 0;
  if (buffer == nullptr) return -1;
  DWORD done = 0;
  if (!ReadFile(handle, buffer, byte_count(size, count), &done, nullptr)) {
    nt_fprintf(btk_get_stderr(), "Error in nt_pipe_read_1, returned %d", static_cast<int32_t>(GetLastError()));
    return -1;
  }
  if (bytes_read != nullptr) *bytes_read = done;
  return static_cast<int32_t>(done);
}

extern "C" int32_t nt_handle_seek(void* handle, int32_t distance, int32_t origin) {
  if (is_invalid(handle)) return -1;
  // Another origin moves nothing; a failed move is not reported.
  if (origin >= 0 && origin <= 2) SetFilePointer(handle, distance, nullptr, static_cast<DWORD>(origin));
  return 0;
}

extern "C" int32_t nt_handle_tell(void* handle) {
  if (is_invalid(handle)) return -1;
  // A move of 0 from the current position changes nothing and returns that position.
  return static_cast<int32_t>(SetFilePointer(handle, 0, nullptr, FILE_CURRENT));
}

extern "C" int32_t nt_handle_write(const void* buffer, int32_t size, int32_t count, void* handle) {
  // An empty request is a failure here, whereas nt_handle_write_1 returns 0 for it.
  if (is_invalid(handle) || buffer == nullptr || size == 0 || count == 0) return -1;
  DWORD done = 0;
  if (!WriteFile(handle, buffer, byte_count(size, count), &done, nullptr)) return -1;
  return static_cast<int32_t>(done / static_cast<uint32_t>(size));
}

extern "C" int32_t nt_handle_write_1(const void* buffer, int32_t size, int32_t count, void* handle,
                                     int32_t* bytes_written) {
  if (is_invalid(handle)) return -1;
  if (size == 0 || count == 0) return 0;
  if (buffer == nullptr) return -1;
  DWORD done = 0;
  if (!WriteFile(handle, buffer, byte_count(size, count), &done, nullptr)) return -1;
  if (bytes_written != nullptr) *bytes_written = static_cast<int32_t>(done);
  return static_cast<int32_t>(done);
}

extern "C" int32_t nt_handle_wait(void* handle, int32_t milliseconds) {
  // A timeout and a failed wait both give 0. A value of -1 milliseconds becomes 0xFFFFFFFF, which
  // is INFINITE.
  return WaitForSingleObject(handle, static_cast<DWORD>(milliseconds)) == WAIT_OBJECT_0 ? 1 : 0;
}

extern "C" int32_t nt_pipe_has_data(void* handle) {
  DWORD available = 0;
  // Peeking with no buffer only asks for the count and takes nothing from the pipe. A failed peek
  // looks the same as an empty pipe.
  if (!PeekNamedPipe(handle, nullptr, 0, nullptr, &available, nullptr)) return 0;
  return available > 0 ? 1 : 0;
}
