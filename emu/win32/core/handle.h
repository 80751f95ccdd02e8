/* Process-wide table of kernel-object handles. A HANDLE is an opaque token
   (slot number plus a generation), never a pointer; once closed, a handle is
   refused even after its slot is reused. All functions are thread-safe. */
#ifndef EMU_WIN32_HANDLE_H
#define EMU_WIN32_HANDLE_H

#include "emu/win32/core/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Object kinds. Layers that add a kind add it here so numbers never clash. */
enum {
  EMU_HANDLE_ANY = 0, /* only as a lookup filter: accepts every kind */
  EMU_HANDLE_FILE = 1,
  EMU_HANDLE_FIND = 2,
  EMU_HANDLE_PROCESS = 3,
  EMU_HANDLE_THREAD = 4,
  EMU_HANDLE_EVENT = 5,
  EMU_HANDLE_MUTEX = 6,
  EMU_HANDLE_MAPPING = 7,
  EMU_HANDLE_REGKEY = 8,
  EMU_HANDLE_FIND_FILE = 9,   /* FindFirstFile searches (EMU_HANDLE_FIND: the C runtime's) */
  EMU_HANDLE_OWN_THREAD = 10, /* threads CreateThread started (EMU_HANDLE_THREAD: a child's) */
  EMU_HANDLE_CHANGE = 11,     /* change notifications of a directory */
  EMU_HANDLE_DEVICE = 12,     /* a drive's device, "\\\\.\\X:" */
  EMU_HANDLE_NET_ENUM = 13,   /* network enumerations of WNetOpenEnum */
  EMU_HANDLE_TOKEN = 14,      /* a thread's own token while it impersonates itself */
};

/* Registers object under a new handle. close_fn (may be null) runs once, from
   CloseHandle, outside the table lock. kind must be positive. Returns null and
   sets ERROR_INVALID_PARAMETER or ERROR_NOT_ENOUGH_MEMORY on failure. */
HANDLE emu_handle_alloc(int kind, void* object, void (*close_fn)(void* object));
/* The same with a close function that answers ERROR_SUCCESS or the error
   CloseHandle then answers (the handle is released all the same). */
HANDLE emu_handle_alloc_reporting(int kind, void* object, DWORD (*close_fn)(void* object));

/* The object behind a live handle of the given kind (EMU_HANDLE_ANY accepts
   any). Null with ERROR_INVALID_HANDLE for unknown, closed or wrong-kind
   handles. The caller must not race its own CloseHandle of the same handle. */
void* emu_handle_object(HANDLE h, int kind);

/* Kind of a live handle, or 0 with ERROR_INVALID_HANDLE. */
int emu_handle_kind(HANDLE h);

/* Releases the handle and runs its close function. FALSE with
   ERROR_INVALID_HANDLE for unknown or already closed handles, or with the
   error of a reporting close function that failed. */
BOOL CloseHandle(HANDLE h);
/* Test fixture: the number of live handles of every kind, so a test can
   show that a series of operations leaves none behind. */
DWORD emu_handle_live_count(void);

#ifdef __cplusplus
}
#endif

#endif
