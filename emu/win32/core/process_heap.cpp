// The process heap over malloc/free. There is one heap; its handle is the
// address of a private marker so that it can never equal another handle.
#include <stdlib.h>

#include "emu/win32/core/kernel.h"
#include "emu/win32/core/lasterror.h"

static char g_process_heap_marker;

extern "C" HANDLE GetProcessHeap(void) { return &g_process_heap_marker; }

extern "C" LPVOID HeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes) {
  if (heap != GetProcessHeap()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // A zero-byte request still gives a block of its own, as on Windows.
  size_t n = bytes != 0 ? bytes : 1;
  return (flags & HEAP_ZERO_MEMORY) != 0 ? calloc(1, n) : malloc(n);
}

extern "C" BOOL HeapFree(HANDLE heap, DWORD flags, LPVOID block) {
  if (heap != GetProcessHeap()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  free(block);
  return TRUE;
}
