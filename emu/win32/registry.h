/* The registry: keys under the predefined roots, each holding values with a
   type and raw bytes (string data as UTF-16LE). The store lives in memory
   and starts empty; nothing on Linux fills it, so every lookup of a key
   below a root fails with ERROR_FILE_NOT_FOUND until a test puts keys in.
   Key and value names compare without regard to letter case. The functions
   return Windows error codes. The narrow forms take and give text in the
   ANSI code page. */
#ifndef EMU_WIN32_REGISTRY_H
#define EMU_WIN32_REGISTRY_H

#include "emu/win32/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct emu_hkey_tag* HKEY;
typedef HKEY* PHKEY;
typedef DWORD REGSAM;
typedef BYTE* LPBYTE;

/* The predefined roots, sign-extended as on 64-bit Windows. */
#define HKEY_CLASSES_ROOT ((HKEY)(ULONG_PTR)((LONG)0x80000000))
#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)((LONG)0x80000001))
#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)((LONG)0x80000002))

#define KEY_QUERY_VALUE 0x0001u
#define KEY_ENUMERATE_SUB_KEYS 0x0008u
#define KEY_NOTIFY 0x0010u
#define KEY_READ 0x20019u

#define REG_NONE 0u
#define REG_SZ 1u
#define REG_EXPAND_SZ 2u
#define REG_BINARY 3u
#define REG_DWORD 4u
#define REG_MULTI_SZ 7u

/* A key opened by a handle that was removed from the store since. */
#define ERROR_KEY_DELETED 1018u

/* Opens root\sub_key (components separated by '\'); a null or empty sub-key
   opens the key itself again. ERROR_FILE_NOT_FOUND when the key does not
   exist, ERROR_INVALID_HANDLE for a key handle that is neither a root nor
   open, ERROR_INVALID_PARAMETER without a result pointer. The options and
   the access mask are not checked. */
LONG RegOpenKeyExA(HKEY key, LPCSTR sub_key, DWORD options, REGSAM sam, PHKEY result);
LONG RegOpenKeyExW(HKEY key, LPCWSTR sub_key, DWORD options, REGSAM sam, PHKEY result);

/* Closes an opened key; closing a root does nothing and succeeds. */
LONG RegCloseKey(HKEY key);

/* Reads a value (a null or empty name is the key's default value). The
   type is stored when asked for. Without a data buffer *size receives the
   value's size; with one, a value larger than *size gives ERROR_MORE_DATA
   (234) with *size set to the size needed and nothing copied, otherwise the
   bytes are copied and *size set to their count. ERROR_FILE_NOT_FOUND for
   a missing value, ERROR_INVALID_PARAMETER for a data buffer without a size.
   The narrow form gives the string types (REG_SZ, REG_EXPAND_SZ,
   REG_MULTI_SZ) converted to the ANSI code page; its sizes are in bytes of
   that text. The reserved pointer is ignored. */
LONG RegQueryValueExA(HKEY key, LPCSTR value_name, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size);
LONG RegQueryValueExW(HKEY key, LPCWSTR value_name, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size);

/* Test fixtures. Stores a value under root\key_path (UTF-8, components
   separated by '\', none empty), creating the key and the keys above it; a
   null value name only creates the key. A value of the same name is
   replaced. 0, ERROR_INVALID_HANDLE for a root that is not predefined,
   ERROR_INVALID_PARAMETER for a bad path or null data with a size,
   ERROR_NOT_ENOUGH_MEMORY. */
LONG emu_registry_set_value(HKEY root, const char* key_path, const char* value_name, DWORD type, const void* data,
                            DWORD size);
/* Empties the store. */
void emu_registry_clear(void);

#ifdef __cplusplus
}
#endif

#endif
