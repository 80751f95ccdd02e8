/* Starting programs as child processes, waiting for them and asking how
   they ended. */
#ifndef EMU_WIN32_PROCESS_H
#define EMU_WIN32_PROCESS_H

#include "emu/win32/files/fileio.h"
#include "emu/win32/core/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef BYTE* LPBYTE;

/* Start-up record flags. */
#define STARTF_USESHOWWINDOW 0x00000001u
#define STARTF_USESTDHANDLES 0x00000100u

/* Creation flags. */
#define DEBUG_PROCESS 0x00000001u
#define DEBUG_ONLY_THIS_PROCESS 0x00000002u
#define CREATE_SUSPENDED 0x00000004u
#define DETACHED_PROCESS 0x00000008u
#define CREATE_NEW_CONSOLE 0x00000010u
#define NORMAL_PRIORITY_CLASS 0x00000020u
#define CREATE_NEW_PROCESS_GROUP 0x00000200u
#define CREATE_UNICODE_ENVIRONMENT 0x00000400u
#define CREATE_NO_WINDOW 0x08000000u

#define STILL_ACTIVE 259u

typedef struct emu_startupinfo_a {
  DWORD cb;
  LPSTR lpReserved;
  LPSTR lpDesktop;
  LPSTR lpTitle;
  DWORD dwX;
  DWORD dwY;
  DWORD dwXSize;
  DWORD dwYSize;
  DWORD dwXCountChars;
  DWORD dwYCountChars;
  DWORD dwFillAttribute;
  DWORD dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  LPBYTE lpReserved2;
  HANDLE hStdInput;
  HANDLE hStdOutput;
  HANDLE hStdError;
} STARTUPINFOA, *LPSTARTUPINFOA;

typedef struct emu_startupinfo_w {
  DWORD cb;
  LPWSTR lpReserved;
  LPWSTR lpDesktop;
  LPWSTR lpTitle;
  DWORD dwX;
  DWORD dwY;
  DWORD dwXSize;
  DWORD dwYSize;
  DWORD dwXCountChars;
  DWORD dwYCountChars;
  DWORD dwFillAttribute;
  DWORD dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  LPBYTE lpReserved2;
  HANDLE hStdInput;
  HANDLE hStdOutput;
  HANDLE hStdError;
} STARTUPINFOW, *LPSTARTUPINFOW;

typedef struct emu_process_information {
  HANDLE hProcess;
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
} PROCESS_INFORMATION, *LPPROCESS_INFORMATION;

/* Starts a program as a child process (posix_spawn) and returns at once.

   The program: the application name when given, a Windows file name
   (path.h; relative to the emulated current directory, never searched
   for). Otherwise the first argument of the command line: with a
   separator or a drive it is translated as a Windows name, a bare name is
   looked up along the PATH. No extension is added. Its arguments: the
   command line split by the Windows rules (command_line.h) after its
   leading white space, or the application name alone without a command
   line.

   The environment: this process's, or the block given ("NAME=value"
   entries, each ended by a NUL, one more NUL after the last): UTF-16 with
   CREATE_UNICODE_ENVIRONMENT, else narrow text (the ANSI code page for the
   narrow form, UTF-8 for the wide form). The directory: the one given (a
   Windows name; ERROR_DIRECTORY when it is not a directory), else the
   emulated current directory when it exists.

   Descriptors: the child gets descriptors 0-2 and nothing else. With
   STARTF_USESTDHANDLES and inherit_handles set they are the record's three
   handles (a handle that is no file or pipe handle gives /dev/null);
   otherwise they are this process's own. DETACHED_PROCESS and
   CREATE_NEW_CONSOLE start the child in a session of its own (no
   controlling terminal), CREATE_NEW_PROCESS_GROUP in a process group of
   its own; every signal has its default action and none is blocked.
   The child's environment also holds its raw command line under
   EMU_RAW_COMMAND_LINE_NAME (empty without one), so that a test program
   sees the line as Windows would hand it over.
   CREATE_SUSPENDED and the debug flags are refused with
   ERROR_NOT_SUPPORTED; the other flags, the security attributes and the
   record's window fields are ignored.

   On success TRUE and the record: a process handle and a thread handle
   (both can be waited on, signalled when the process ends) and the
   process id (also the thread id). FALSE with ERROR_INVALID_PARAMETER for
   a missing record or neither name, ERROR_FILE_NOT_FOUND or
   ERROR_PATH_NOT_FOUND for a missing program, ERROR_ACCESS_DENIED when it
   may not be run, ERROR_BAD_EXE_FORMAT when it is no program,
   ERROR_NOT_ENOUGH_MEMORY, ERROR_INVALID_NAME for text that does not
   convert. The narrow form takes the ANSI code page. */
#define EMU_RAW_COMMAND_LINE_NAME "EMU_RAW_COMMAND_LINE"

BOOL CreateProcessA(LPCSTR application, LPSTR command_line, LPSECURITY_ATTRIBUTES process_attributes,
                    LPSECURITY_ATTRIBUTES thread_attributes, BOOL inherit_handles, DWORD flags, LPVOID environment,
                    LPCSTR directory, LPSTARTUPINFOA startup, LPPROCESS_INFORMATION information);
BOOL CreateProcessW(LPCWSTR application, LPWSTR command_line, LPSECURITY_ATTRIBUTES process_attributes,
                    LPSECURITY_ATTRIBUTES thread_attributes, BOOL inherit_handles, DWORD flags, LPVOID environment,
                    LPCWSTR directory, LPSTARTUPINFOW startup, LPPROCESS_INFORMATION information);

/* STILL_ACTIVE while the process runs; then its exit status, the code
   given to TerminateProcess when that ended it, 128 + the signal number
   when another signal did, or 0 when the system reaped it (a process that
   ignores SIGCHLD) or another waiter got its status first. */
BOOL GetExitCodeProcess(HANDLE process, LPDWORD code);

/* Ends the process with SIGKILL; its exit code becomes code. FALSE with
   ERROR_ACCESS_DENIED once it has ended. */
BOOL TerminateProcess(HANDLE process, UINT code);

/* Access rights of OpenProcess. They are not checked: every handle may
   wait, ask the exit code and terminate. */
#define PROCESS_TERMINATE 0x00000001u
#define PROCESS_QUERY_INFORMATION 0x00000400u
#define PROCESS_STANDARD_RIGHTS 0x000F0000u
#ifndef SYNCHRONIZE
#define SYNCHRONIZE 0x00100000u
#endif

/* A new handle of the running process id. For a child that CreateProcess
   started and that still has a handle, the handle shares that child's
   object, its exit code included. Any other process is watched through a
   pidfd: waits see it end, TerminateProcess ends it, but its exit code
   reads 0 once it has ended (Linux tells the status to the parent only).
   Null with ERROR_INVALID_PARAMETER for an id that names no process. */
HANDLE OpenProcess(DWORD access, BOOL inherit, DWORD id);

/* WaitForSingleObject's part for process and thread handles. */
DWORD emu_process_wait(HANDLE process, DWORD milliseconds);

#ifdef __cplusplus
}
static_assert(sizeof(STARTUPINFOA) == 104 && sizeof(STARTUPINFOW) == 104, "STARTUPINFO");
static_assert(sizeof(PROCESS_INFORMATION) == 24, "PROCESS_INFORMATION");
#endif

#endif
