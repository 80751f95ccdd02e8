// Running operating-system commands: waited for, in the background through
// the command interpreter or directly, hidden, or through a temporary batch
// file that carries the environment; the preparation that quotes a program
// path holding blanks, and the hooks run around every start.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Sizes of the areas the commands are built in. A text that does not fit is
// refused, never cut into another command.
enum {
  PRO_EXEC_COMMAND_SIZE = 2048,       // formatted commands
  PRO_EXEC_NEW_COMMAND_SIZE = 512,    // pro_exec_command_new and its options form
  PRO_EXEC_WIDE_SIZE = 2080,          // the command with "$NAME" rewritten, in units
  PRO_EXEC_ARGS_TEXT_SIZE = 2078,     // the words of a split command
  PRO_EXEC_ARGS_MAX = 32,             // list entries of a split command, the null included
  PRO_EXEC_VERSION_LINE_SIZE = 2080,  // the version check's command line
  PRO_EXEC_BATCH_LINE_SIZE = 1024,    // the line that runs a batch file
  PRO_EXEC_SET_LINE_SIZE = 2064,      // one "set" line of a batch file
  PRO_EXEC_VAR_SIZE = 272             // names, values and rests of pro_expand_percent_vars
};

// Mode of pro_run_command and its callers: start through the interpreter
// without waiting; any other value waits.
enum { PRO_EXEC_NO_WAIT = 2 };

typedef void (*pro_spawn_hook)(void);
void pro_set_pre_spawn_hook(pro_spawn_hook hook);
void pro_set_post_spawn_hook(pro_spawn_hook hook);
void pro_call_pre_spawn_hook(void);
void pro_call_post_spawn_hook(void);

// The printf-style front ends. A bad format is reported as fatal under the
// operation's name ("bad format %s"); a null format runs an empty command.
int32_t Dcl_com(const char* command);
int32_t pro_exec_command(int32_t mode, const char* format, ...);
// 0 when the command ran; 100 when it could not, the format is bad or the
// text is 2047 characters or more ("resulting command string too long").
// *status (may be null) gets the command's result, -1 on those failures.
int32_t pro_system_call(int32_t* status, int32_t mode, const char* format, ...);
int32_t pro_system_call_win95(int32_t* status, int32_t mode, const char* format, ...);
int32_t run_win95(const char* command);
int32_t pro_exec_background_shell(const char* format, ...);
void* pro_exec_background_shell_handle(const char* format, ...);
int32_t pro_start_background_process(const char* format, ...);
// 1 started, 0 not, -1 for a bad format or a text over 511 characters.
int32_t pro_exec_command_new(int32_t wait, const char* format, ...);
int32_t pro_exec_command_new_opts(int32_t wait, int32_t shell, int32_t keep_console, int32_t temp_dir, int32_t* status,
                                  const char* format, ...);

// The program and its arguments after single blanks (the line cut at 2079
// characters), started hidden and waited for: 0, -1 when it did not start.
int32_t pro_spawn_for_version_check(const char* program, const char* const* args);
// Splits the line in place at each white-space character; at most 31 words
// are passed on (-1 for more).
int32_t pro_spawn_line_for_version_check(char* line);

// The runner behind the front ends: result of the run (mode 2: 1 when
// started, 0 not); *status (may be null) as pro_system_call describes.
int32_t pro_run_command(const char* command, int32_t mode, int32_t* status);
// Starts in the background: 1 or 0; the handle form gives the process
// handle (the caller closes it) or null.
int32_t pro_start_command(const char* command, int32_t shell, int32_t temp_dir);
void* pro_start_command_handle(const char* command, int32_t shell, int32_t temp_dir);
int32_t pro_create_process_shell(const char* command, int32_t wait, int32_t shell, int32_t temp_dir, int32_t* status);
int32_t pro_create_process(const char* command, int32_t wait, int32_t shell, int32_t keep_console, int32_t temp_dir,
                           int32_t* status, int32_t hide);
int32_t pro_create_process_ex(const char* program, const char* args, int32_t wait, int32_t shell, int32_t keep_console,
                              int32_t temp_dir, int32_t hide, int32_t* status);

// Runs the command through a new batch file "~tempbatN.bat" in "TMP" that
// first sets the whole environment: 1 when started (*exit_code, may be
// null, gets its exit code), 0 otherwise. The file is removed on every path.
int32_t pro_run_via_batch(const char* command, int32_t* exit_code);
int32_t pro_run_via_batch_status(const char* command);

// Writes the text with each "%NAME%" of a set variable replaced by its
// value into the destination, which holds PRO_EXEC_COMMAND_SIZE bytes: the
// output stops there, always terminated. Names, values and rests of 272
// bytes or more are left as they stand.
void pro_expand_percent_vars(const char* text, char* destination);

// Splits at blanks: 0, or -1 when more than
// list_size - 1 words or the buffer runs full. The list always ends with
// null; nothing is written past either area.
int32_t pro_split_command_args(const char* text, char* buffer, int32_t buffer_size, char** list, int32_t list_size);

// The command with the path of its program quoted when it holds blanks;
// newly allocated (memmgr_freemem), null without memory.
char* pro_quote_program_path(const char* command);
// "\"text\"" for a text with a blank and no quote, else a copy, into the
// destination (strlen(text) + 3 bytes): 0, 2 without a destination.
int32_t pro_quote_if_blank(const char* text, char* destination);
// 1 when the name is a file that may be run, else 0.
int32_t pro_is_runnable_file(const char* name);
// The window walk's function: hides the window and stops (0) when the
// thread whose id data points to made it, else goes on (1).
int32_t pro_hide_own_window_proc(struct HWND__* window, int64_t data);

#ifdef __cplusplus
}

// The command with each "$NAME" of a set variable written "%NAME%", into
// out (out_size units): false when it does not fit (nothing is cut).
bool pro_exec_dollar_to_percent(const char16_t* text, char16_t* out, int32_t out_size);
#endif
