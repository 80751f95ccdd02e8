// What the runtime knows of the machine it runs on: host lookups through a
// cache, the local host's name and address, the system's description, the
// user's name, the output of a command, the release number written into a
// program file and the byte order. Every cached answer is filled on first
// use and kept for the life of the process; nothing here locks.
#pragma once
#include <stdint.h>

#include "emu/win32/net/host_name.h"
#include "runtime/platform/os_family.h"

#ifdef __cplusplus
extern "C" {
#endif

// ---- Host lookups ----
// The host record of name, or null when it cannot be resolved (the cache is
// then unchanged). Up to 30 answers are kept, each under the name asked,
// and a name also hits a kept record whose official name or one of whose
// aliases it is; when they are all in use the one used longest ago (by
// tk_time64, the lowest row on a tie) makes room. A miss gives the record
// of Windows Sockets itself, valid until its next lookup, and keeps a copy
// that later hits return. A name of 64 bytes or more is looked up but
// neither kept nor remembered as the last name. The first lookup starts
// Windows Sockets; when that fails the process ends with status 1.
HOSTENT* pro_gethostbyname(const char* name);
// From now on a name also hits a record kept under that name followed by
// '.' and a domain, in any letter case.
void hostcache_enable_short_names(void);
// The first address of the local host (its bytes in network order), or
// null when its name does not resolve.
char* pro_local_host_address(void);
// The local host's name, converted to wide, into buffer of size units:
// non-zero when it could be had, else 0 and an empty text.
int32_t pro_get_host_name_w(char16_t* buffer, int32_t size);
// The local host's wide name, asked once (64 units).
const char16_t* pro_host_name_w(void);

// ---- The system ----
int32_t pro_putenv(const char* text);

#define PRO_SYSTEM_TEXT_SIZE 260
// Operating system name ("Windows NT", "Windows 95" or "Unknown"), version
// "major.minor", build number, an empty field, and the processor's
// description; built once.
typedef struct pro_system_info {
  char os_name[PRO_SYSTEM_TEXT_SIZE];
  char version[PRO_SYSTEM_TEXT_SIZE];
  char build[PRO_SYSTEM_TEXT_SIZE];
  char unused[PRO_SYSTEM_TEXT_SIZE];
  char processor[PRO_SYSTEM_TEXT_SIZE];
} pro_system_info;
const pro_system_info* pro_system_description(void);
// 1 when a 16-bit value keeps its low byte first.
int32_t pro_is_little_endian(void);
// Non-zero when *value is not a number.
int32_t pro_isnan(const double* value);

// ---- The user ----
#define PRO_USER_NAME_SIZE 32
// The user's name, asked once: the system's login name, else the first set
// of USER, user and USERNAME, else "nobody" (at most 31 units kept).
const char16_t* pro_user_name_w(void);
// The user's name in upper case, rewritten at each call.
const char16_t* pro_user_name_upper_w(void);
// The cached user name as it was (empty when never asked); a non-null name
// replaces it (cut to 31 units).
const char16_t* pro_set_user_name_w(const char16_t* name);
// The system's user name into buffer of size bytes, or an empty text; the
// buffer (null when it is null or size is not positive).
char* pro_get_login_name(char* buffer, int32_t size);

// ---- Commands and program files ----
// Runs command with piped standard streams and reads at most *size bytes
// of its output into buffer; the child is always waited for and the
// stream closed; *size becomes the bytes read. -1 for a null buffer or
// size; the start's status when it failed; else 4 once the child was
// waited for, the read's status when the wait failed. Nothing is read for
// *size <= 0.
int32_t pro_read_command_output(const char* command, char* buffer, int32_t* size);
// The release number written after the marker "ZIV/*RLSE" in the file:
// 17.0 when it holds no marker, 0.0 when it cannot be read.
double pro_get_release_number(const char* file_name);

#ifdef __cplusplus
}
#endif
