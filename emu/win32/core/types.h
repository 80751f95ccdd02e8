/* Windows-like scalar types, handles, constants and error codes used by the
   emulation layer. Widths follow the LLP64 model the calling code was written
   for: BOOL, LONG, DWORD, UINT and int are 32 bits; pointers, handles and the
   *_PTR integers are 64 bits. Wide text is UTF-16 in char16_t units. */
#ifndef EMU_WIN32_TYPES_H
#define EMU_WIN32_TYPES_H

#include <stddef.h>
#include <stdint.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

typedef int32_t BOOL;
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef int32_t INT;
typedef uint32_t UINT;
typedef int64_t LONG_PTR;
typedef uint64_t ULONG_PTR;
typedef uint64_t DWORD_PTR;
typedef int64_t INT_PTR;
typedef uint64_t UINT_PTR;
typedef uint64_t SIZE_T;

typedef char CHAR;
typedef char16_t WCHAR;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef char16_t* LPWSTR;
typedef const char16_t* LPCWSTR;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef DWORD* LPDWORD;
typedef BOOL* LPBOOL;

/* Handles are opaque 64-bit tokens. Modules get their own pointer type so a
   module handle cannot be passed where a kernel object handle is expected
   without a cast. */
typedef void* HANDLE;
typedef struct emu_module_tag* HINSTANCE;
typedef HINSTANCE HMODULE;

/* Address of an exported function; cast to the real prototype before calling.
   void (*)(void) is the type compilers accept as a generic function pointer,
   so those casts do not draw -Wcast-function-type. */
typedef void (*FARPROC)(void);

#define TRUE 1
#define FALSE 0

#define INVALID_HANDLE_VALUE ((HANDLE)(INT_PTR)-1)
#define MAX_PATH 260

#define INVALID_FILE_ATTRIBUTES ((DWORD)0xFFFFFFFFu)
#define FILE_ATTRIBUTE_READONLY 0x00000001u
#define FILE_ATTRIBUTE_HIDDEN 0x00000002u
#define FILE_ATTRIBUTE_SYSTEM 0x00000004u
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u

/* SetErrorMode flags. */
#define SEM_FAILCRITICALERRORS 0x0001u
#define SEM_NOGPFAULTERRORBOX 0x0002u
#define SEM_NOALIGNMENTFAULTEXCEPT 0x0004u
#define SEM_NOOPENFILEERRORBOX 0x8000u

/* RaiseException. */
#define EXCEPTION_NONCONTINUABLE 0x1u
#define EXCEPTION_MAXIMUM_PARAMETERS 15u

/* Windows error codes, with their Windows values. */
#define ERROR_SUCCESS 0u
#define ERROR_INVALID_FUNCTION 1u
#define ERROR_FILE_NOT_FOUND 2u
#define ERROR_PATH_NOT_FOUND 3u
#define ERROR_TOO_MANY_OPEN_FILES 4u
#define ERROR_ACCESS_DENIED 5u
#define ERROR_INVALID_HANDLE 6u
#define ERROR_NOT_ENOUGH_MEMORY 8u
#define ERROR_BAD_FORMAT 11u
#define ERROR_INVALID_DATA 13u
#define ERROR_OUTOFMEMORY 14u
#define ERROR_INVALID_DRIVE 15u
#define ERROR_NOT_SAME_DEVICE 17u
#define ERROR_NO_MORE_FILES 18u
#define ERROR_WRITE_PROTECT 19u
#define ERROR_WRITE_FAULT 29u
#define ERROR_GEN_FAILURE 31u
#define ERROR_SHARING_VIOLATION 32u
#define ERROR_HANDLE_EOF 38u
#define ERROR_NOT_SUPPORTED 50u
#define ERROR_BAD_NETPATH 53u
#define ERROR_FILE_EXISTS 80u
#define ERROR_INVALID_PARAMETER 87u
#define ERROR_BROKEN_PIPE 109u
#define ERROR_DISK_FULL 112u
#define ERROR_CALL_NOT_IMPLEMENTED 120u
#define ERROR_INSUFFICIENT_BUFFER 122u
#define ERROR_INVALID_NAME 123u
#define ERROR_MOD_NOT_FOUND 126u
#define ERROR_PROC_NOT_FOUND 127u
#define ERROR_DIR_NOT_EMPTY 145u
#define ERROR_BAD_PATHNAME 161u
#define ERROR_BUSY 170u
#define ERROR_ALREADY_EXISTS 183u
#define ERROR_BAD_EXE_FORMAT 193u
#define ERROR_ENVVAR_NOT_FOUND 203u
#define ERROR_FILENAME_EXCED_RANGE 206u
#define ERROR_MORE_DATA 234u
#define ERROR_NO_MORE_ITEMS 259u
#define ERROR_DIRECTORY 267u
#define ERROR_STOPPED_ON_SYMLINK 681u
#define ERROR_NOACCESS 998u
#define ERROR_NO_UNICODE_TRANSLATION 1113u
#define ERROR_REQUEST_ABORTED 1235u
#define ERROR_TIMEOUT 1460u

#ifdef __cplusplus
static_assert(sizeof(BOOL) == 4 && sizeof(LONG) == 4 && sizeof(DWORD) == 4 && sizeof(UINT) == 4,
              "32-bit Windows integers");
static_assert(sizeof(int) == 4, "int is 32 bits");
static_assert(sizeof(WORD) == 2 && sizeof(WCHAR) == 2 && sizeof(BYTE) == 1, "small integers");
static_assert(sizeof(ULONG_PTR) == 8 && sizeof(INT_PTR) == 8 && sizeof(SIZE_T) == 8, "pointer-sized integers");
static_assert(sizeof(HANDLE) == 8 && sizeof(HMODULE) == 8 && sizeof(FARPROC) == 8, "64-bit handles");
#else
_Static_assert(sizeof(BOOL) == 4 && sizeof(DWORD) == 4, "32-bit Windows integers");
_Static_assert(sizeof(HANDLE) == 8 && sizeof(ULONG_PTR) == 8, "64-bit handles");
#endif

#endif
