// Commands started and, when asked, waited for: through the interpreter
// in a console of their own or directly, hidden or with the process's
// standard handles, and the printf-style front ends over them.
#include <string.h>

#include <string>

#include "emu/win32/core/handle.h"
#include "emu/win32/core/lasterror.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/platform/exec/exec_internal.h"
#include "runtime/platform/exec/pro_exec.h"
#include "runtime/platform/os_family.h"

namespace {

// What the three starters decide differently.
struct Request {
  const char* application = nullptr;
  std::string line;     // without the shell: the command line
  const char* command;  // with the shell: what the interpreter runs
  bool wait, shell, temp_dir;
  bool hide = false;  // the hidden-window form when no shell
  bool hide_window;   // hide the calling thread's window when a console was opened here
  DWORD flags;
};

std::string shell_line(const char* interpreter, const char* command) {
  return std::string(interpreter) + (pro_os_is_not_nt() != 0 ? " /e:8196 /c " : " /c ") + command;
}

// The shared run; -1 for an early return before the post-spawn hook (a
// missing interpreter or an invalid standard handle), else 1 or 0. *status
// gets 1 or 0, or the error code when error_status, then the exit code
// when waiting.
int32_t run(Request& r, int32_t* status, bool error_status) {
  ExecConsole console;
  STARTUPINFOA startup = exec_startup(r.hide ? EXEC_FORM_HIDDEN : EXEC_FORM_NONE, nullptr);
  if (r.shell) {
    const char* interpreter = exec_interpreter();
    if (interpreter == nullptr || !console.open()) return -1;
    r.line = shell_line(interpreter, r.command);
    startup = exec_startup(EXEC_FORM_HANDLES, &console);
  }
  const char* directory = r.temp_dir ? exec_temp_directory(false) : nullptr;
  PROCESS_INFORMATION started;
  const bool ok = exec_create(r.application, r.line.c_str(), r.flags, directory, &startup, &started);
  if (status != nullptr) *status = ok ? 1 : error_status ? static_cast<int32_t>(GetLastError()) : 0;
  if (ok && r.shell && console.opened && r.hide_window) exec_hide_own_window();
  if (ok && r.wait) {
    const int32_t code = exec_wait(started.hProcess);
    if (status != nullptr) *status = code;
  }
  if (ok) exec_close(&started);
  if (r.shell) console.close(r.wait);
  pro_call_post_spawn_hook();
  return ok ? 1 : 0;
}

// The options of the two console starters, as their callers pass them.
Request console_request(int32_t wait, int32_t shell, int32_t keep_console, int32_t temp_dir, int32_t hide) {
  Request r;
  r.wait = wait != 0;
  r.shell = shell != 0;
  r.temp_dir = temp_dir != 0;
  r.hide = hide != 0;
  r.hide_window = keep_console == 0;
  r.flags = 0;
  return r;
}

// ".exe" added unless the text ends in it or has a three-letter extension.
std::string with_exe(const char* text) {
  const size_t n = strlen(text);
  if (n >= 4 && (strcmp(text + n - 4, ".exe") == 0 || text[n - 4] == '.')) return text;
  return std::string(text) + ".exe";
}

// Formats into the 512-byte area (texts of up to 511 characters) and
// hands the command to start; -1 when the text failed or does not fit.
template <typename Start>
int32_t start_formatted(const char* format, va_list args, const Start& start) {
  char area[PRO_EXEC_NEW_COMMAND_SIZE + 1];
  bool too_long = false;
  if (!exec_format(area, sizeof area, "pro_exec_command_new", format, args, &too_long)) return -1;
  return start(area);
}

}  // namespace

extern "C" int32_t pro_create_process_shell(const char* command, int32_t wait, int32_t shell, int32_t temp_dir,
                                            int32_t* status) {
  pro_call_pre_spawn_hook();
  Request r;
  r.command = command != nullptr ? command : "";
  r.wait = wait != 0;
  r.shell = shell != 0;
  r.temp_dir = temp_dir != 0;
  r.hide_window = r.wait;
  r.flags = r.shell && r.wait ? 0 : DETACHED_PROCESS;
  if (!r.shell) r.line = r.command;
  const int32_t result = run(r, status, false);
  return result < 0 ? 0 : result;
}

extern "C" int32_t pro_create_process(const char* command, int32_t wait, int32_t shell, int32_t keep_console,
                                      int32_t temp_dir, int32_t* status, int32_t hide) {
  char* prepared = pro_quote_program_path(command != nullptr ? command : "");
  if (prepared == nullptr) return 0;
  pro_call_pre_spawn_hook();
  Request r = console_request(wait, shell, keep_console, temp_dir, hide);
  r.command = prepared;
  if (!r.shell) r.line = prepared;
  const int32_t result = run(r, status, false);
  memmgr_freemem(prepared);
  return result < 0 ? 0 : result;
}

extern "C" int32_t pro_create_process_ex(const char* program, const char* args, int32_t wait, int32_t shell,
                                         int32_t keep_console, int32_t temp_dir, int32_t hide, int32_t* status) {
  if (shell == 1 && program != nullptr) {
    if (status != nullptr) *status = -2;
    return 0;
  }
  if (args == nullptr) args = "";
  char* prepared = nullptr;
  if (program == nullptr) {
    prepared = pro_quote_program_path(args);
    if (prepared == nullptr) return 0;
  }
  pro_call_pre_spawn_hook();
  Request r = console_request(wait, shell, keep_console, temp_dir, hide);
  std::string application;
  if (program != nullptr) {
    application = with_exe(program);
    r.application = application.c_str();
    r.line = "\"" + std::string(program) + "\" " + args;
  } else if (shell == 0) {
    r.line = with_exe(prepared);
  }
  r.command = prepared != nullptr ? prepared : "";
  const int32_t result = run(r, status, true);
  memmgr_freemem(prepared);
  return result < 0 ? 0 : result;
}

extern "C" int32_t pro_exec_command_new(int32_t wait, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int32_t result = start_formatted(format, args, [wait](const char* command) {
    int32_t status = 0;
    return pro_create_process_shell(command, wait, 1, 0, &status);
  });
  va_end(args);
  return result;
}

extern "C" int32_t pro_exec_command_new_opts(int32_t wait, int32_t shell, int32_t keep_console, int32_t temp_dir,
                                             int32_t* status, const char* format, ...) {
  va_list args;
  va_start(args, format);
  // Waiting runs the command directly: the interpreter counts only for a
  // start in the background.
  const int32_t result = start_formatted(format, args, [&](const char* command) {
    return pro_create_process(command, wait, wait != 0 ? 0 : shell, keep_console, temp_dir, status, 0);
  });
  va_end(args);
  return result;
}
