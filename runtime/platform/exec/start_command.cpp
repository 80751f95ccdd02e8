// Commands started in the background, through the command interpreter or
// directly, and the printf-style front ends that start them.
#include <string.h>

#include <string>

#include "emu/win32/core/handle.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/platform/exec/exec_internal.h"
#include "runtime/platform/exec/pro_exec.h"

namespace {

int32_t count_quotes(const char* text) {
  int32_t quotes = 0;
  for (; *text != '\0'; ++text)
    if (*text == '"') ++quotes;
  return quotes;
}

// Starts the command; the process handle (the thread handle closed), or
// null.
HANDLE start(const char* command, int32_t shell, int32_t temp_dir) {
  char* prepared = pro_quote_program_path(command != nullptr ? command : "");
  if (prepared == nullptr) return nullptr;
  HANDLE process = nullptr;
  ExecConsole console;
  std::string line;
  bool ready = true;
  STARTUPINFOA startup = exec_startup(EXEC_FORM_NONE, nullptr);
  if (shell != 0) {
    const char* interpreter = exec_interpreter();
    ready = interpreter != nullptr && console.open();
    if (ready) {
      // With three quotes or more the interpreter would take the first and
      // last away, so the whole line gets a pair of its own.
      const bool wrap = count_quotes(prepared) >= 3;
      line = std::string(interpreter) + (wrap ? " /c \"" : " /c ") + prepared + (wrap ? "\"" : "");
      startup = exec_startup(EXEC_FORM_HANDLES, &console);
    }
  } else {
    line = prepared;
  }
  if (ready) {
    const char* directory = temp_dir != 0 ? exec_temp_directory(true) : nullptr;
    PROCESS_INFORMATION started;
    if (exec_create(nullptr, line.c_str(), DETACHED_PROCESS, directory, &startup, &started)) {
      CloseHandle(started.hThread);
      process = started.hProcess;
    }
  }
  console.close(false);
  memmgr_freemem(prepared);
  return process;
}

// Formats into the 2048-byte area and starts it; null when the text
// failed or did not fit.
HANDLE start_formatted(const char* name, int32_t shell, int32_t temp_dir, const char* format, va_list args) {
  char area[PRO_EXEC_COMMAND_SIZE];
  bool too_long = false;
  if (!exec_format(area, PRO_EXEC_COMMAND_SIZE, name, format, args, &too_long)) return nullptr;
  return start(area, shell, temp_dir);
}

// 1 with the process's handle closed, 0 when it did not start.
int32_t started_and_closed(HANDLE process) {
  if (process == nullptr) return 0;
  CloseHandle(process);
  return 1;
}

}  // namespace

extern "C" void* pro_start_command_handle(const char* command, int32_t shell, int32_t temp_dir) {
  return start(command, shell, temp_dir);
}

extern "C" int32_t pro_start_command(const char* command, int32_t shell, int32_t temp_dir) {
  return started_and_closed(start(command, shell, temp_dir));
}

extern "C" int32_t pro_exec_background_shell(const char* format, ...) {
  va_list args;
  va_start(args, format);
  HANDLE process = start_formatted("pro_exec_background_shell", 1, 0, format, args);
  va_end(args);
  return started_and_closed(process);
}

extern "C" void* pro_exec_background_shell_handle(const char* format, ...) {
  va_list args;
  va_start(args, format);
  HANDLE process = start_formatted("pro_exec_background_shell", 1, 0, format, args);
  va_end(args);
  return process;
}

extern "C" int32_t pro_start_background_process(const char* format, ...) {
  va_list args;
  va_start(args, format);
  HANDLE process = start_formatted("pro_start_background_process", 0, 1, format, args);
  va_end(args);
  return started_and_closed(process);
}
