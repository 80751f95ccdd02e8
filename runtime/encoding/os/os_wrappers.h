// Windows calls that take text, by running mode: "Legacy" mode passes the
// narrow text to the A function, "Unicode" mode converts the UTF-8 text to
// a new UTF-16 string for the W function and frees it afterwards. Each
// wrapper has the arguments and result of the A function.
#pragma once

#include "emu/win32/registry/registry.h"
// Files, directories, searches, drives and libraries.
#include "emu/win32/files/files.h"
#include "emu/win32/files/find.h"
#include "emu/win32/process/library.h"
#include "emu/win32/files/volume.h"
// Processes, objects, system facts, accounts, services and the registry.
#include "emu/win32/security/account.h"
#include "emu/win32/process/event.h"
#include "emu/win32/process/mutex.h"
#include "emu/win32/process/process.h"
#include "emu/win32/registry/profile.h"
#include "emu/win32/services/service.h"
#include "emu/win32/system/sysinfo.h"

#ifdef __cplusplus
extern "C" {
#endif

void btk_OutputDebugString(const char* text);

// In "Unicode" mode the name is cut to *size - 1 bytes of UTF-8 (also
// inside a character), and *size is set to the bytes copied before the
// terminator.
BOOL btk_GetUserName(LPSTR buffer, LPDWORD size);

LONG btk_RegOpenKeyEx(HKEY key, LPCSTR sub_key, DWORD options, REGSAM sam, PHKEY result);

// In "Unicode" mode string data comes back as UTF-8: on success *size is
// the bytes written, terminators included. A REG_MULTI_SZ list gets a
// terminator after each string and one more after the last; a string that
// is not valid UTF-16 ends the list. Converted data that does not fit
// gives ERROR_MORE_DATA (234) with *size set to the bytes needed: a text
// leaves the buffer alone, a list keeps the strings that fit whole and
// ends with two terminators inside the buffer. Without a data buffer
// *size is the wide call's answer (the stored UTF-16 size).
LONG btk_RegQueryValueEx(HKEY key, LPCSTR value_name, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size);

// ---- Files, directories, searches, drives and libraries ----
// In "Unicode" mode a name that cannot be copied to UTF-16 for want of
// memory is never passed on: the wrapper fails as the A function does
// (INVALID_HANDLE_VALUE, FALSE, null, or DRIVE_UNKNOWN for the drive type)
// with the last error ERROR_NOT_ENOUGH_MEMORY (8).
HANDLE btk_CreateFile(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD disposition,
                      DWORD flags, HANDLE template_file);
BOOL btk_DeleteFile(LPCSTR name);
BOOL btk_CopyFile(LPCSTR existing, LPCSTR new_name, BOOL fail_if_exists);
BOOL btk_CopyFileEx(LPCSTR existing, LPCSTR new_name, LPPROGRESS_ROUTINE progress, LPVOID data, LPBOOL cancel,
                    DWORD flags);
// emu_ReplaceBeginA/W (emu/win32/files/file_replace.h) by running mode.
struct emu_replace;
struct emu_replace* btk_ReplaceBegin(LPCSTR name, DWORD flags, int64_t expected_size);
BOOL btk_MoveFile(LPCSTR existing, LPCSTR new_name);
BOOL btk_MoveFileEx(LPCSTR existing, LPCSTR new_name, DWORD flags);
BOOL btk_CreateDirectory(LPCSTR name, LPSECURITY_ATTRIBUTES security);
BOOL btk_CreateDirectoryEx(LPCSTR template_dir, LPCSTR name, LPSECURITY_ATTRIBUTES security);
BOOL btk_RemoveDirectory(LPCSTR name);
// In "Unicode" mode the names come back as UTF-8, cut at a character
// boundary where they do not fit their fields (259 and 13 bytes and a
// terminator, the rest zero-filled). A name that cannot be converted fails
// the call with ERROR_NOT_ENOUGH_MEMORY: FindFirstFile closes its search
// and leaves the record alone, FindNextFile loses that entry.
HANDLE btk_FindFirstFile(LPCSTR name, LPWIN32_FIND_DATAA found);
// btk_FindFirstFile of a folder a tree walk enters: a link in its place is
// not followed (ERROR_STOPPED_ON_SYMLINK).
HANDLE btk_find_first_file_no_link(LPCSTR name, LPWIN32_FIND_DATAA found);
BOOL btk_FindNextFile(HANDLE search, LPWIN32_FIND_DATAA found);
BOOL btk_GetDiskFreeSpace(LPCSTR root, LPDWORD sectors_per_cluster, LPDWORD bytes_per_sector, LPDWORD free_clusters,
                          LPDWORD total_clusters);
UINT btk_GetDriveType(LPCSTR root);
HMODULE btk_LoadLibrary(LPCSTR name);
DWORD btk_GetFileAttributes(LPCSTR name);
// ---- end of files, directories, searches, drives and libraries ----

// ---- Processes, objects, system facts, accounts, services, registry ----
// In "Unicode" mode a narrow argument that cannot be copied to UTF-16 for
// want of memory is never passed on (nor any temporary buffer that cannot
// be had): the wrapper fails with ERROR_NOT_ENOUGH_MEMORY (8), as its
// result for the registry calls, else with the A function's failure result
// (null, FALSE, 0) and that last error.
HANDLE btk_CreateEvent(LPSECURITY_ATTRIBUTES attributes, BOOL manual_reset, BOOL initial_state, LPCSTR name);
HANDLE btk_CreateMutex(LPSECURITY_ATTRIBUTES attributes, BOOL initial_owner, LPCSTR name);
HANDLE btk_OpenMutex(DWORD access, BOOL inherit, LPCSTR name);
// The environment block goes to the W call as it is.
BOOL btk_CreateProcess(LPCSTR application, LPSTR command_line, LPSECURITY_ATTRIBUTES process_attributes,
                       LPSECURITY_ATTRIBUTES thread_attributes, BOOL inherit_handles, DWORD flags, LPVOID environment,
                       LPCSTR directory, LPSTARTUPINFOA startup, LPPROCESS_INFORMATION information);
HMODULE btk_GetModuleHandle(LPCSTR name);
// As btk_GetUserName: the name cut to *size - 1 bytes of UTF-8.
BOOL btk_GetComputerName(LPSTR buffer, LPDWORD size);
// In "Unicode" mode a value whose UTF-8 form and terminator exceed size
// gives that length plus one and leaves the buffer alone; a list of names
// (null section or key) is handed over name by name, cut at a character
// with two terminators and the result size - 2 when it does not fit.
DWORD btk_GetProfileString(LPCSTR section, LPCSTR key, LPCSTR default_value, LPSTR buffer, DWORD size);
// The service-pack text comes cut at a character where it does not fit.
BOOL btk_GetVersionEx(LPOSVERSIONINFOA info);
// In "Unicode" mode a name that does not fit gives FALSE with
// ERROR_INSUFFICIENT_BUFFER and its size set to the bytes it needs (when
// even the wide call had no room, to an upper bound of them).
BOOL btk_LookupAccountName(LPCSTR system, LPCSTR account, PSID sid, LPDWORD sid_size, LPSTR domain, LPDWORD domain_size,
                           PSID_NAME_USE use);
BOOL btk_LookupAccountSid(LPCSTR system, PSID sid, LPSTR name, LPDWORD name_size, LPSTR domain, LPDWORD domain_size,
                          PSID_NAME_USE use);
// The dependencies are a list: every name of it is converted.
SC_HANDLE btk_OpenSCManager(LPCSTR machine, LPCSTR database, DWORD access);
SC_HANDLE btk_CreateService(SC_HANDLE manager, LPCSTR name, LPCSTR display_name, DWORD access, DWORD type, DWORD start,
                            DWORD error_control, LPCSTR binary_path, LPCSTR load_order_group, LPDWORD tag_id,
                            LPCSTR dependencies, LPCSTR start_name, LPCSTR password);
SC_HANDLE btk_OpenService(SC_HANDLE manager, LPCSTR name, DWORD access);
BOOL btk_StartService(SC_HANDLE service, DWORD argc, LPCSTR* argv);
// Registry: in "Unicode" mode names and string data come back as UTF-8;
// ERROR_MORE_DATA (234) when a converted name or class does not fit the
// caller's buffer, and for data as btk_RegQueryValueEx gives it.
LONG btk_RegOpenKey(HKEY key, LPCSTR sub_key, PHKEY result);
LONG btk_RegCreateKeyEx(HKEY key, LPCSTR sub_key, DWORD reserved, LPSTR class_name, DWORD options, REGSAM sam,
                        void* security, PHKEY result, LPDWORD disposition);
LONG btk_RegDeleteValue(HKEY key, LPCSTR value_name);
LONG btk_RegEnumKeyEx(HKEY key, DWORD index, LPSTR name, LPDWORD name_size, LPDWORD reserved, LPSTR class_name,
                      LPDWORD class_size, PFILETIME last_write);
LONG btk_RegEnumValue(HKEY key, DWORD index, LPSTR name, LPDWORD name_size, LPDWORD reserved, LPDWORD type, LPBYTE data,
                      LPDWORD data_size);
// A class buffer without its size gives ERROR_INVALID_PARAMETER (87); the
// counts and lengths are the wide call's (lengths in UTF-16 units).
LONG btk_RegQueryInfoKey(HKEY key, LPSTR class_name, LPDWORD class_size, LPDWORD reserved, LPDWORD sub_keys,
                         LPDWORD max_sub_key_length, LPDWORD max_class_length, LPDWORD values,
                         LPDWORD max_value_name_length, LPDWORD max_value_size, LPDWORD security_descriptor_size,
                         PFILETIME last_write);
// In "Unicode" mode REG_SZ and REG_EXPAND_SZ text is stored as UTF-16
// with its terminator whatever size is given; REG_MULTI_SZ string by
// string within size bytes, each with its terminator and one more closing
// the list; null data of these types gives ERROR_INVALID_PARAMETER (87).
// Other types are stored as given.
LONG btk_RegSetValueEx(HKEY key, LPCSTR value_name, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
// ---- end of processes, objects, system facts, accounts, services, registry ----

#ifdef __cplusplus
}
#endif
