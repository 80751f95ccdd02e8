/* Change notifications of a directory, over inotify: the handle is
   signalled while changes are queued; FindNextChangeNotification drops the
   queued ones and waits for the next. */
#ifndef EMU_WIN32_CHANGE_NOTIFY_H
#define EMU_WIN32_CHANGE_NOTIFY_H

#include "emu/win32/core/types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define FILE_NOTIFY_CHANGE_FILE_NAME 0x1u
#define FILE_NOTIFY_CHANGE_DIR_NAME 0x2u
#define FILE_NOTIFY_CHANGE_ATTRIBUTES 0x4u
#define FILE_NOTIFY_CHANGE_SIZE 0x8u
#define FILE_NOTIFY_CHANGE_LAST_WRITE 0x10u
#define FILE_NOTIFY_CHANGE_SECURITY 0x100u

/* Watches the directory (and, with subtree, the directories below it as
   they are at the call). Names and sizes map to creation, deletion and
   moves; attributes and security to attribute changes; size and last write
   to modification and the close of a written file. INVALID_HANDLE_VALUE
   with the last error for a missing directory or a filter without bits. */
HANDLE FindFirstChangeNotificationW(LPCWSTR name, BOOL subtree, DWORD filter);
HANDLE FindFirstChangeNotificationA(LPCSTR name, BOOL subtree, DWORD filter);
/* Drops the queued changes; FALSE with ERROR_INVALID_HANDLE for another
   handle. */
BOOL FindNextChangeNotification(HANDLE h);
BOOL FindCloseChangeNotification(HANDLE h);
/* WaitForSingleObject's part, and the descriptor a wait on several polls. */
DWORD emu_change_wait(HANDLE h, DWORD milliseconds);
int emu_change_wait_fd(HANDLE h);

#ifdef __cplusplus
}
#endif

#endif
