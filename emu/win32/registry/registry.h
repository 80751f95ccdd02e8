/* The registry: keys under the predefined roots, each holding values with a
   type and raw bytes (string data as UTF-16LE). The functions return
   Windows error codes. The narrow forms take and give text in the ANSI code
   page.

   Store. Each root is a hive kept in one file, <dir>/HKCU.hive, HKLM.hive
   and HKCR.hive, where <dir> is the folder the environment variable
   EMU_REGISTRY_DIR names, read at every call; unset or empty, it is
   $XDG_DATA_HOME/qevparts/registry, else $HOME/.local/share/qevparts/registry.
   A missing hive file is an empty hive; reading never creates anything.
   Every call reads the hive again, so what another process wrote is seen at
   once. A write takes the lock file <dir>/<hive>.lock (flock), reads the
   hive, changes it and writes a new owner-only file beside it, with no
   name others can know, that is flushed to disk and put in place of the
   hive, so the hive is always the old or the new one whole, and concurrent
   writers in several processes never lose each other's changes. A hive file that is not whole (bad magic,
   truncated, bad checksum, unknown version) or not sound (a root record
   with a key id, a key more than 512 levels below the root) is refused:
   every call on that root gives ERROR_REGISTRY_CORRUPT and nothing
   overwrites the file.

   Volatile keys (REG_OPTION_VOLATILE) are kept in the per-user runtime
   folder $XDG_RUNTIME_DIR/qevparts-registry, else /tmp/qevparts-registry-<uid>,
   created with mode 0700, in one file per hive and store folder
   (<hash of the store folder's name>-HKCU.hive ...); they last as long as
   that folder. A volatile key's sub-keys are volatile. A runtime folder owned by another user or open to
   group or others is not used: its keys are not seen and creating a volatile
   key there fails with ERROR_ACCESS_DENIED.

   Names. Key and value names compare without regard to letter case and keep
   the spelling they were created with. A key name is at most 255 UTF-16
   units and holds no '\'. A sub-key path separates names with '\' (one
   '\' at its end is ignored).

   Order. Sub-keys enumerate in the order they were created, the
   non-volatile ones first, then the volatile ones; values in the order they
   were first set. A key's last-write time is when it was created or one of
   its values last changed.

   Rights. The access mask given at open or create is kept with the handle:
   setting and deleting values needs KEY_SET_VALUE and creating a sub-key
   KEY_CREATE_SUB_KEY (ERROR_ACCESS_DENIED otherwise); reads are not
   checked. The predefined roots have every right.

   Errors common to every call on a key: ERROR_INVALID_HANDLE for a handle
   that is neither a root nor open, ERROR_KEY_DELETED for a handle whose key
   was deleted since it was opened (even when a key of the same name was
   made again), ERROR_REGISTRY_CORRUPT, ERROR_NOT_ENOUGH_MEMORY, and for
   writes ERROR_DISK_FULL, ERROR_ACCESS_DENIED or ERROR_REGISTRY_IO_FAILED
   when the hive cannot be written (it is then unchanged). */
#ifndef EMU_WIN32_REGISTRY_H
#define EMU_WIN32_REGISTRY_H

#include "emu/win32/core/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct emu_hkey_tag* HKEY;
typedef HKEY* PHKEY;
typedef DWORD REGSAM;
typedef BYTE* LPBYTE;

#ifndef EMU_FILETIME_DEFINED
#define EMU_FILETIME_DEFINED
/* 100-nanosecond intervals since 1601-01-01 UTC. */
typedef struct _FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
} FILETIME, *PFILETIME, *LPFILETIME;
#endif

/* The predefined roots, sign-extended as on 64-bit Windows. */
#define HKEY_CLASSES_ROOT ((HKEY)(ULONG_PTR)((LONG)0x80000000))
#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)((LONG)0x80000001))
#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)((LONG)0x80000002))

#define KEY_QUERY_VALUE 0x0001u
#define KEY_SET_VALUE 0x0002u
#define KEY_CREATE_SUB_KEY 0x0004u
#define KEY_ENUMERATE_SUB_KEYS 0x0008u
#define KEY_NOTIFY 0x0010u
#define KEY_CREATE_LINK 0x0020u
#define KEY_WOW64_64KEY 0x0100u
#define KEY_WOW64_32KEY 0x0200u
#define KEY_READ 0x20019u
#define KEY_WRITE 0x20006u
#define KEY_EXECUTE KEY_READ
#define KEY_ALL_ACCESS 0xF003Fu

#define REG_OPTION_NON_VOLATILE 0x0u
#define REG_OPTION_VOLATILE 0x1u

#define REG_CREATED_NEW_KEY 1u
#define REG_OPENED_EXISTING_KEY 2u

#define REG_NONE 0u
#define REG_SZ 1u
#define REG_EXPAND_SZ 2u
#define REG_BINARY 3u
#define REG_DWORD 4u
#define REG_DWORD_BIG_ENDIAN 5u
#define REG_LINK 6u
#define REG_MULTI_SZ 7u
#define REG_QWORD 11u

/* A hive file that is not whole; a hive that cannot be read or written for
   another reason than a full disk or a denied access; a key opened by a
   handle that was removed from the store since; a non-volatile key asked
   for below a volatile one. */
#define ERROR_REGISTRY_CORRUPT 1015u
#define ERROR_REGISTRY_IO_FAILED 1016u
#define ERROR_KEY_DELETED 1018u
#define ERROR_CHILD_MUST_BE_VOLATILE 1021u
/* A change that would make its hive file larger than a hive may be. */
#define ERROR_NO_SYSTEM_RESOURCES 1450u

/* Opens key\sub_key; a null or empty sub-key opens the key itself again.
   ERROR_FILE_NOT_FOUND when the key does not exist (or the path is
   malformed), ERROR_INVALID_PARAMETER without a result pointer. The options
   are not checked; sam is kept with the handle. */
LONG RegOpenKeyExA(HKEY key, LPCSTR sub_key, DWORD options, REGSAM sam, PHKEY result);
LONG RegOpenKeyExW(HKEY key, LPCWSTR sub_key, DWORD options, REGSAM sam, PHKEY result);

/* The older form: key\sub_key opened with every right. A null or empty
   sub-key gives the key itself back in *result, the same handle, not a
   new one (so it is closed only once). */
LONG RegOpenKeyA(HKEY key, LPCSTR sub_key, PHKEY result);
LONG RegOpenKeyW(HKEY key, LPCWSTR sub_key, PHKEY result);

/* Opens key\sub_key, first creating it and the missing keys above it with
   the options (REG_OPTION_NON_VOLATILE or REG_OPTION_VOLATILE; they do not
   change a key that exists). *disposition (when asked for) tells
   REG_CREATED_NEW_KEY or REG_OPENED_EXISTING_KEY; an empty sub-key opens the
   key itself. The class and the security attributes are ignored.
   ERROR_INVALID_PARAMETER for a null sub-key or result, other option bits,
   a name over 255 units, or a key that would lie more than 512 levels
   below the root; ERROR_BAD_PATHNAME for a path that starts with
   '\' or has an empty name; ERROR_CHILD_MUST_BE_VOLATILE for a
   non-volatile key below a volatile one; ERROR_NO_UNICODE_TRANSLATION for a
   wide name that is not valid UTF-16. */
LONG RegCreateKeyExA(HKEY key, LPCSTR sub_key, DWORD reserved, LPSTR class_name, DWORD options, REGSAM sam,
                     void* security, PHKEY result, LPDWORD disposition);
LONG RegCreateKeyExW(HKEY key, LPCWSTR sub_key, DWORD reserved, LPWSTR class_name, DWORD options, REGSAM sam,
                     void* security, PHKEY result, LPDWORD disposition);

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

/* Stores size bytes of data as the value of that name (null or empty: the
   default value), replacing one of the same name. The narrow form converts
   the string types from the ANSI code page to UTF-16LE, all size bytes of
   them (so the terminator is kept when size counts it). ERROR_NOACCESS for
   null data with a size; ERROR_NO_UNICODE_TRANSLATION for text that does
   not convert; ERROR_NO_SYSTEM_RESOURCES, with nothing changed, when the
   hive would grow past the largest one that can be read back. */
LONG RegSetValueExA(HKEY key, LPCSTR value_name, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
LONG RegSetValueExW(HKEY key, LPCWSTR value_name, DWORD reserved, DWORD type, const BYTE* data, DWORD size);

/* Removes a value; ERROR_FILE_NOT_FOUND when there is none. */
LONG RegDeleteValueA(HKEY key, LPCSTR value_name);
LONG RegDeleteValueW(HKEY key, LPCWSTR value_name);

/* Removes key\sub_key with its values (an empty sub-key: the key itself).
   ERROR_ACCESS_DENIED when it has sub-keys or is a root,
   ERROR_FILE_NOT_FOUND when missing, ERROR_INVALID_PARAMETER for a null
   sub-key. Handles open on it then report ERROR_KEY_DELETED. */
LONG RegDeleteKeyA(HKEY key, LPCSTR sub_key);
LONG RegDeleteKeyW(HKEY key, LPCWSTR sub_key);
/* RegDeleteKey in the one view of the registry there is (sam's view flags
   are set aside); ERROR_INVALID_PARAMETER when reserved is not 0. */
LONG RegDeleteKeyExA(HKEY key, LPCSTR sub_key, REGSAM sam, DWORD reserved);
LONG RegDeleteKeyExW(HKEY key, LPCWSTR sub_key, REGSAM sam, DWORD reserved);

/* The name of the sub-key at index: *name_size is the buffer's size in
   characters (narrow form: bytes) with room for the terminator; on success
   it receives the name's length without the terminator. ERROR_MORE_DATA
   when the name does not fit (buffer and *name_size untouched),
   ERROR_NO_MORE_ITEMS past the last sub-key, ERROR_INVALID_PARAMETER for a
   null name or size. The class is always empty (a class buffer needs its
   size); reserved, class, class_size and last_write may be null. */
LONG RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD name_size, LPDWORD reserved, LPSTR class_name,
                   LPDWORD class_size, PFILETIME last_write);
LONG RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD name_size, LPDWORD reserved, LPWSTR class_name,
                   LPDWORD class_size, PFILETIME last_write);

/* The value at index: its name as for RegEnumKeyEx (ERROR_MORE_DATA when
   the name does not fit, nothing else given), then its type and data as
   RegQueryValueEx gives them (ERROR_MORE_DATA with *data_size set to the
   size needed when the data does not fit; the name is given then).
   ERROR_NO_MORE_ITEMS past the last value. type, data and data_size may be
   null, data only without data_size. */
LONG RegEnumValueA(HKEY key, DWORD index, LPSTR name, LPDWORD name_size, LPDWORD reserved, LPDWORD type, LPBYTE data,
                   LPDWORD data_size);
LONG RegEnumValueW(HKEY key, DWORD index, LPWSTR name, LPDWORD name_size, LPDWORD reserved, LPDWORD type, LPBYTE data,
                   LPDWORD data_size);

/* Facts of a key, each given when its pointer is not null: the number of
   sub-keys and the length of the longest sub-key name, the number of values,
   the lengths of the longest value name and the largest value data, and the
   last-write time. Lengths are in characters without the terminator, sizes
   in bytes; the narrow form gives them as its own calls give names and data
   (bytes of ANSI text). The class is empty, class lengths and the security
   descriptor size are 0. ERROR_INVALID_PARAMETER for a class buffer without
   its size, ERROR_MORE_DATA when its size is 0. */
LONG RegQueryInfoKeyA(HKEY key, LPSTR class_name, LPDWORD class_size, LPDWORD reserved, LPDWORD sub_keys,
                      LPDWORD max_sub_key_length, LPDWORD max_class_length, LPDWORD values,
                      LPDWORD max_value_name_length, LPDWORD max_value_size, LPDWORD security_descriptor_size,
                      PFILETIME last_write);
LONG RegQueryInfoKeyW(HKEY key, LPWSTR class_name, LPDWORD class_size, LPDWORD reserved, LPDWORD sub_keys,
                      LPDWORD max_sub_key_length, LPDWORD max_class_length, LPDWORD values,
                      LPDWORD max_value_name_length, LPDWORD max_value_size, LPDWORD security_descriptor_size,
                      PFILETIME last_write);

/* The change emu_reg_update_value_w makes to one value. It is given the
   value as stored (found FALSE: there is none, and type, data and size are
   0, null and 0; string data is UTF-16LE), points *new_data at the new
   value's *new_size bytes (memory of its own, read before the update
   returns) of type *new_type, and answers ERROR_SUCCESS to store them. Any
   other answer stores nothing and is the update's. It runs under the
   registry's locks and must not call the registry itself. */
typedef LONG (*emu_reg_change_fn)(void* context, BOOL found, DWORD type, const BYTE* data, DWORD size, DWORD* new_type,
                                  const BYTE** new_data, DWORD* new_size);
/* Reads, changes and stores one value of an open key (KEY_SET_VALUE) as
   one step among all threads and processes: the hive's lock is held from
   the read to the write, so no other writer's change comes in between and
   none is lost. The errors of RegSetValueEx, or change's answer. */
LONG emu_reg_update_value_w(HKEY key, LPCWSTR value_name, emu_reg_change_fn change, void* context);

/* Test fixtures. Tests must point EMU_REGISTRY_DIR (and, for volatile
   keys, XDG_RUNTIME_DIR) at temporary folders before their first registry
   call, or these change the user's own store.

   Stores a value under root\key_path (UTF-8, components separated by '\',
   none empty) as RegSetValueEx does, creating the key and the keys above it
   (non-volatile); a null value name only creates the key. 0,
   ERROR_INVALID_HANDLE for a root that is not predefined,
   ERROR_INVALID_PARAMETER for a bad path or null data with a size, or any
   error of RegCreateKeyEx and RegSetValueEx. */
LONG emu_registry_set_value(HKEY root, const char* key_path, const char* value_name, DWORD type, const void* data,
                            DWORD size);
/* Empties the store that EMU_REGISTRY_DIR names now: removes its hive files
   and its volatile keys (the lock files stay). Without that variable it
   does nothing, so a test that forgot to set it cannot wipe the user's
   default store. */
void emu_registry_clear(void);
/* What logging off does to the store that EMU_REGISTRY_DIR names: drops
   every volatile key and keeps the others. Without that variable it does
   nothing. */
void emu_registry_logoff(void);

#ifdef __cplusplus
}
#endif

#endif
