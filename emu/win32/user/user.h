/* The user-interface part of the Windows stand-in: window, drawing and
   message types with their Windows values, message boxes, beeps, system
   colours and metrics, cursors, mouse capture, the shell and the common
   controls' start-up.

   It is compiled into the framework's shared library (libemu_afx.so), not
   into the static emu/win32, so that everything a test script sets or reads
   here (queued message-box answers, the shell's results, the capture, the
   cursor, the event log) exists once per process, whichever module calls.

   Nothing is shown: every call is written to the process's event log
   (emu_ui_log_*), one line per event, text converted from the ANSI code
   page to UTF-8.

   Fixed metrics of this headless screen (GetSystemMetrics):
     screen 1280 x 1024 pixels; caption 19; dialog frame 3; border 1;
     3-D edge 2; vertical scroll bar width 16.
   Dialog base units (GetDialogBaseUnits, and every dialog template): 6
   pixels across and 12 down, so x pixels = dlu * 6 / 4 and y pixels =
   dlu * 12 / 8 (rounded to nearest), the cell of a 9-point font at 96 dots
   per inch; text is 6 pixels per byte and 12 high.
   System colours (GetSysColor, COLORREF 0x00BBGGRR): button face
   0x00C8D0D4, button shadow 0x00808080, button highlight 0x00FFFFFF, dark
   shadow 0x00404040, window 0x00FFFFFF, window text and button text
   0x00000000, highlight 0x006A240A, highlight text 0x00FFFFFF, grey text
   0x00808080; any other index 0. */
#ifndef EMU_WIN32_USER_H
#define EMU_WIN32_USER_H

#include "emu/win32/core/types.h"
#include "emu/win32/user/common_controls.h"
#include "emu/win32/user/window_types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Message boxes and beeps ---- */
#define MB_OK 0x00000000u
#define MB_OKCANCEL 0x00000001u
#define MB_ABORTRETRYIGNORE 0x00000002u
#define MB_YESNOCANCEL 0x00000003u
#define MB_YESNO 0x00000004u
#define MB_RETRYCANCEL 0x00000005u
#define MB_TYPEMASK 0x0000000Fu
#define MB_ICONHAND 0x00000010u
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONQUESTION 0x00000020u
#define MB_ICONEXCLAMATION 0x00000030u
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONASTERISK 0x00000040u
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_ICONMASK 0x000000F0u
#define MB_DEFBUTTON1 0x00000000u
#define MB_DEFBUTTON2 0x00000100u
#define MB_DEFBUTTON3 0x00000200u
#define MB_DEFMASK 0x00000F00u
#define MB_APPLMODAL 0x00000000u
#define MB_SYSTEMMODAL 0x00001000u
#define MB_TASKMODAL 0x00002000u

/* ---- Cursors ---- */
#define IDC_ARROW MAKEINTRESOURCEA(32512)
#define IDC_IBEAM MAKEINTRESOURCEA(32513)
#define IDC_WAIT MAKEINTRESOURCEA(32514)
#define IDC_HAND MAKEINTRESOURCEA(32649)

/* ---- Functions ---- */

/* Logs the box ("msgbox") and returns the next queued answer
   (emu_ui_queue_message_box_answer), else the default button of the type:
   IDOK for MB_OK and MB_OKCANCEL, IDABORT, IDYES, IDYES, IDRETRY for the
   other types, or their second/third button under MB_DEFBUTTON2/3. */
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
/* Logs "beep" with the type; TRUE. */
BOOL MessageBeep(UINT type);

COLORREF GetSysColor(int index);
int GetSystemMetrics(int index);
/* MAKELONG(6, 12): the base units of every dialog of this stand-in. */
LONG GetDialogBaseUnits(void);

/* Cursors. LoadCursorA(NULL, IDC_ARROW / IDC_IBEAM / IDC_WAIT / IDC_HAND)
   gives a shared system cursor; LoadCursorA(module, id) gives the cursor
   resource id of a resource file opened through LoadLibrary when a test
   registered it (emu_ui_register_cursor_resource), else null. Loaded
   cursors are shared and need no destroying; CopyIcon makes a new cursor
   that DestroyCursor/DestroyIcon frees (they refuse shared ones). SetCursor
   logs "cursor.set" and returns the previous cursor. */
HCURSOR LoadCursorA(HINSTANCE module, LPCSTR name);
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor(void);
HICON CopyIcon(HICON icon);
BOOL DestroyCursor(HCURSOR cursor);
BOOL DestroyIcon(HICON icon);

#define LoadCursor LoadCursorA
#define ShellExecute ShellExecuteA

/* Mouse capture, logged as "capture.set" / "capture.release". */
HWND SetCapture(HWND window);
BOOL ReleaseCapture(void);
HWND GetCapture(void);

/* Logs "shell.execute" and returns the next queued result
   (emu_ui_queue_shell_result), else 31 (no associated program); a result
   above 32 means success. Nothing is started. */
HINSTANCE ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, INT show);

/* ---- The event log and the script's queues (tests and the framework) ---- */

/* Appends one line (UTF-8, no line end). */
void emu_ui_log(const char* line);
void emu_ui_logf(const char* format, ...) __attribute__((format(printf, 1, 2)));
/* Number of lines, and a copy of line i ("" past the end) into out (at
   most size bytes with the terminator); returns out. */
size_t emu_ui_log_count(void);
char* emu_ui_log_line(size_t index, char* out, size_t size);
void emu_ui_log_clear(void);

/* Text in the ANSI code page as a quoted UTF-8 literal for log lines:
   "..." with \\, \", \n, \r and \t escaped; writes at most size bytes with
   the terminator (cutting whole characters) and returns out. Bytes the
   code page cannot decode become U+FFFD; null text gives "". */
char* emu_ui_quote(const char* acp_text, char* out, size_t size);

/* Answers for the next message boxes and results for the next shell
   calls, first in first out. */
void emu_ui_queue_message_box_answer(int answer);
void emu_ui_queue_shell_result(int result);
/* Drops every queued answer and result. */
void emu_ui_clear_queues(void);

/* What the last InitCommonControlsEx received; FALSE when it was never
   called since the last emu_ui_reset_common_controls. */
BOOL emu_ui_common_controls(DWORD* size, DWORD* classes);
void emu_ui_reset_common_controls(void);

/* Resource files served through LoadLibrary: registers cursor resource id
   of the file with this Windows name (compared case-free, '/' equal to
   '\'). Opening the file through the resource-module hooks below then
   succeeds, whether or not such a file exists. */
void emu_ui_register_cursor_resource(const char* windows_file_name, UINT id);
/* Forgets every registration (handles already open stay valid until
   FreeLibrary). */
void emu_ui_clear_resource_files(void);
/* The resource-module hooks a module installs into its own copy of
   emu/win32 (emu_set_resource_module_hooks in library.h). Each open of a
   registered file gives a new handle that the close releases. */
HMODULE emu_ui_resource_file_open(const char* windows_name_utf8);
BOOL emu_ui_resource_file_close(HMODULE module);
/* Open resource-file handles and live cursor copies (for leak checks). */
size_t emu_ui_open_resource_files(void);
size_t emu_ui_live_cursor_copies(void);

/* How log lines name a window: the framework installs a function that
   writes the window's label (its control id, or a name) into out; without
   one the handle's value is written. */
typedef void (*emu_ui_window_label_fn)(HWND window, char* out, size_t size);
void emu_ui_set_window_labeler(emu_ui_window_label_fn labeler);
void emu_ui_window_label(HWND window, char* out, size_t size);
/* Forgets a window that is being destroyed: a capture it held is released
   (and logged). */
void emu_ui_window_destroyed(HWND window);

#ifdef __cplusplus
}
#endif

#endif
