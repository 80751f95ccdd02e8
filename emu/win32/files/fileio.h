/* Handle-based byte I/O on files and anonymous pipes. A file or pipe handle
   (kind EMU_HANDLE_FILE) owns one descriptor, opened close-on-exec; the
   inheritable mark is kept for the process functions that start children. */
#ifndef EMU_WIN32_FILEIO_H
#define EMU_WIN32_FILEIO_H

#include "emu/win32/core/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct emu_security_attributes {
  DWORD nLength;
  LPVOID lpSecurityDescriptor;
  BOOL bInheritHandle;
} SECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;

#define FILE_BEGIN 0u
#define FILE_CURRENT 1u
#define FILE_END 2u
#define INVALID_SET_FILE_POINTER ((DWORD)0xFFFFFFFFu)

#define INFINITE 0xFFFFFFFFu
#define WAIT_OBJECT_0 0u
#define WAIT_TIMEOUT 258u
#define WAIT_FAILED 0xFFFFFFFFu

#define ERROR_NO_DATA 232u
#define ERROR_NEGATIVE_SEEK 131u

/* A pipe: read end, write end. The size is a hint (the system's pipes hold
   at least a page). Handles are inheritable when the attributes say so. */
BOOL CreatePipe(HANDLE* read_end, HANDLE* write_end, LPSECURITY_ATTRIBUTES attributes, DWORD size);

/* Reads up to n bytes. A pipe whose writers are all closed gives FALSE
   with ERROR_BROKEN_PIPE; a file at its end gives TRUE and 0 bytes. The
   overlapped record is not supported and must be null. */
BOOL ReadFile(HANDLE h, LPVOID buffer, DWORD n, LPDWORD done, LPVOID overlapped);

/* Writes all n bytes (FALSE on a failure part way, *done the bytes that
   went). A pipe without readers gives ERROR_NO_DATA; no SIGPIPE is raised. */
BOOL WriteFile(HANDLE h, LPCVOID buffer, DWORD n, LPDWORD done, LPVOID overlapped);

/* Commits a file's data to disk; a pipe has nothing to commit. */
BOOL FlushFileBuffers(HANDLE h);

/* Moves the position (high part optional) and returns its low 32 bits;
   INVALID_SET_FILE_POINTER with the error set when it fails (a pipe cannot
   be positioned). */
DWORD SetFilePointer(HANDLE h, LONG distance, LONG* distance_high, DWORD method);

/* The size of a file: its low 32 bits, the high ones in *high when given.
   INVALID_FILE_SIZE with the error set for a handle that is not a file (a
   size whose low part is 0xFFFFFFFF gives it too, with ERROR_SUCCESS). */
#define INVALID_FILE_SIZE ((DWORD)0xFFFFFFFFu)
DWORD GetFileSize(HANDLE h, LPDWORD high);

/* Ends the file at the handle's position (shorter or longer). */
BOOL SetEndOfFile(HANDLE h);

/* Bytes waiting in a pipe (any argument but the handle may be null); the
   bytes are not copied, so *read is 0. FALSE for a handle that is not a
   pipe. */
BOOL PeekNamedPipe(HANDLE h, LPVOID buffer, DWORD size, LPDWORD read, LPDWORD available, LPDWORD left);

/* A handle that owns fd (taken over: closed by CloseHandle); null with the
   error set when no handle can be made, fd then closed. For the layers
   that open files and pipes. */
HANDLE emu_fd_handle_new(int fd, BOOL is_pipe, BOOL inheritable);

/* The descriptor behind a file or pipe handle, or -1 with
   ERROR_INVALID_HANDLE. */
int emu_fd_of_handle(HANDLE h);

#ifdef __cplusplus
}
static_assert(sizeof(SECURITY_ATTRIBUTES) == 24, "SECURITY_ATTRIBUTES");
#endif

#endif
