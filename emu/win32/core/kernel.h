/* Kernel services of the thread library and the allocators: critical
   sections, thread-local storage, thread and process ids, the process heap. */
#ifndef EMU_WIN32_KERNEL_H
#define EMU_WIN32_KERNEL_H

#include <pthread.h>

#include "emu/win32/core/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A critical section is a recursive pthread mutex. The owner and the
   recursion count are kept beside it so that a leave by a thread that does
   not hold the section can be refused. */
typedef struct emu_critical_section {
  pthread_mutex_t mutex;
  DWORD OwningThread;  /* GetCurrentThreadId of the holder, 0 when free */
  LONG RecursionCount; /* entries by the holder not yet left */
} CRITICAL_SECTION, *LPCRITICAL_SECTION;

void InitializeCriticalSection(LPCRITICAL_SECTION section);
void EnterCriticalSection(LPCRITICAL_SECTION section);
/* TRUE when entered (also when the caller holds it already), FALSE when
   another thread holds it. */
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section);
/* A leave by a thread that does not hold the section does nothing. */
void LeaveCriticalSection(LPCRITICAL_SECTION section);
void DeleteCriticalSection(LPCRITICAL_SECTION section);

/* Thread-local storage over pthread keys. A new index reads null on every
   thread. An index that is not allocated gives FALSE / null with
   ERROR_INVALID_PARAMETER. */
#define TLS_OUT_OF_INDEXES ((DWORD)0xFFFFFFFFu)
DWORD TlsAlloc(void);
BOOL TlsFree(DWORD index);
/* Sets ERROR_SUCCESS on success, so a null value can be told from a failure. */
LPVOID TlsGetValue(DWORD index);
BOOL TlsSetValue(DWORD index, LPVOID value);

/* The kernel thread id (never 0) and the process id. */
DWORD GetCurrentThreadId(void);
DWORD GetCurrentProcessId(void);

/* The process heap over malloc/free. */
#define HEAP_NO_SERIALIZE 0x00000001u
#define HEAP_GENERATE_EXCEPTIONS 0x00000004u
#define HEAP_ZERO_MEMORY 0x00000008u
HANDLE GetProcessHeap(void);
/* Null when out of memory; a size of 0 gives a valid, distinct block. */
LPVOID HeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes);
/* TRUE; a null block is allowed. FALSE with ERROR_INVALID_HANDLE for a heap
   that is not the process heap. */
BOOL HeapFree(HANDLE heap, DWORD flags, LPVOID block);

#ifdef __cplusplus
}
#endif

#endif
