// Shared steps of the command starters: formatting into a fixed area, the
// console and standard handles, the start-up record and the start itself.
// Internal to runtime/platform/exec.
#pragma once
#include <stdarg.h>
#include <stdint.h>

#include "emu/win32/process/process.h"

// Formats into the area (size bytes), which takes texts of at most size - 2
// characters. False, after a fatal "bad format %s" report under the name,
// when the format is bad; false too (*too_long) when the text is longer.
// Nothing past the area is written.
bool exec_format(char* area, int32_t size, const char* name, const char* format, va_list args, bool* too_long);

// A console for the start and the process's standard handles.
struct ExecConsole {
  bool opened = false;  // this call made the console
  HANDLE handles[3] = {nullptr, nullptr, nullptr};
  // Opens a console when none is present and takes the standard handles:
  // false (the console closed again) when one of them is invalid.
  bool open();
  // Closes the console when open() made it; with forget_handles the
  // standard handles are set to null first.
  void close(bool forget_handles);
};

enum ExecForm { EXEC_FORM_NONE = 0, EXEC_FORM_HANDLES = 1, EXEC_FORM_HIDDEN = 2 };

// The start-up record of the forms (a mask of ExecForm).
STARTUPINFOA exec_startup(int32_t forms, const ExecConsole* console);

// The interpreter's name ("COMSPEC"), or null.
const char* exec_interpreter(void);

// "TMP" as the working directory when it is set (and, with check_writable,
// passes the write test), else null.
const char* exec_temp_directory(bool check_writable);

// Starts the line; true with the record filled.
bool exec_create(const char* application, const char* line, DWORD flags, const char* directory, STARTUPINFOA* startup,
                 PROCESS_INFORMATION* started);

// Waits without limit and gives the exit code (-1 when it cannot be asked).
int32_t exec_wait(HANDLE process);

// Closes both handles of a started process.
void exec_close(PROCESS_INFORMATION* started);

// Hides the first top-level window the calling thread made.
void exec_hide_own_window(void);
