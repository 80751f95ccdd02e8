// The base library: its one-time start-up behind an init hook, the facts it
// records, its lock, the status names and the exported process state.
#pragma once
#include <stdint.h>

#include "emu/win32/kernel.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t (*btk_init_hook_fn)(void);

// Calling through the hook runs the start-up the first time; afterwards it
// only returns the status word (33 while the start-up runs, 0 after).
extern btk_init_hook_fn baselib_start_hook;
int32_t baselib_start(void);
// The status word: 33 (E_NOT_INITIALIZED) until the start-up has ended, 0 after.
int32_t baselib_status(void);

// The base library's lock: the first call starts the library and replaces
// the hook by baselib_lock, which only returns the section. Null when the
// section could not be allocated, or after the library's exit routine.
typedef CRITICAL_SECTION* (*baselib_lock_fn)(void);
extern baselib_lock_fn baselib_lock_hook;
CRITICAL_SECTION* baselib_first_lock(void);
CRITICAL_SECTION* baselib_lock(void);

// Sixteen limits that nothing reads; only their values are fixed.
typedef struct baselib_limits {
  int32_t small[14];  // -1, -1, -1, 0, 64, 259, 32767, 259, 15, 63, 255, 15, 32767, 8
  int64_t large[2];   // 65536, 2097152
} baselib_limits;

// What the start-up records. The second section is made and never used.
typedef struct baselib_facts {
  int32_t os_major;    // 5.1 when the version query fails or is not NT
  int32_t os_minor;
  int32_t page_size;   // 4096 until the start-up
  int32_t processors;  // 1 until the start-up
  baselib_limits limits;
  CRITICAL_SECTION* sections[2];
} baselib_facts;

extern baselib_facts btk_baselib_facts;

// The status-name array: one name per code from 0 to 465, "E_UNKNOWN" for
// codes without a row in btk_status_name_table. Null and 0 until the
// start-up has run.
extern const char** btk_status_names;
extern int32_t btk_status_names_count;

// The name of a status code (the start-up runs first); "E_UNKNOWN" for a
// code without a name, also one outside the array.
const char* btk_status_name(int32_t code);

// The runtime state flags, set at load from the environment (any value of
// the variable counts as set). Only the non-interactive flag has a reader:
// btk_abort raises an exception in place of exiting.
typedef struct baselibState {
  uint8_t non_interactive;  // "NOINTERACT"
  uint8_t no_exit;          // "NOEXIT"
  uint8_t hard_mem_debug;   // "HARDMEMDEBUG"
  uint8_t reserved;
} baselibState;

extern baselibState theCTState;

// The machine and system names of this platform: "x86e_win64" and "WIN32".
extern const char* const PRO_MACHINE_TYPE;
extern const char* const PRO_OS_TYPE;

// Frees the pool of output string streams; nothing in this system fills
// it. Run by the static tear-down.
void ostrstream_pool_free(void);

#ifdef __cplusplus
}
static_assert(sizeof(baselibState) == 4, "three flag bytes and a spare");

#include <iosfwd>

#include "emu/win32/registry.h"
#include "runtime/text/btk_string.h"

template <class T>
class btkClassXArray;

extern "C" {
// True when the variable is set, its value then copied into the string
// (otherwise the string is left as it was). For "PRO_MACHINE_TYPE" a set
// "ALT_PMT" is the value.
bool btkstr_getenv(const char* name, btkString* value);
// out := fields first to first + count - 1 of the source with the
// separators between them (count -1: to the last field); flags as
// btkString::GetFields. Returns out.
btkString* btk_string_fields(const btkString* source, btkString* out, int32_t first, int32_t count,
                             const char* separator, int32_t flags);
// out := field number field of the source (the shared empty string when
// there is none); flags as btkString::GetField. Returns out.
btkString* btk_string_field(const btkString* source, btkString* out, int32_t field, const char* separator,
                            int32_t flags);

// The user name of the process in buffer, cut to n - 1 bytes and
// terminated: 1; 0 when buffer is null, n is 0 or below, or the name
// cannot be read.
int32_t btk_get_user_name(char* buffer, int32_t n);
// The host's short name (the first dot-separated field of the official
// name of the local host): true; false when the local host name or its
// record cannot be had, name then unchanged.
bool btk_get_short_host_name(btkString* name);

// Reads the DNS values of one open registry key: "Domain" (else
// "DhcpDomain") into domain, without leading and trailing dots; the fields
// of "NameServer" (else "DhcpNameServer"), split at commas and blanks,
// appended to servers. A value that is missing, empty or unreadable is
// passed over, domain then left as it was. True when both a domain and at
// least one name server were found.
bool btk_read_dns_key(HKEY key, btkString* domain, btkClassXArray<btkString>* servers);
// The DNS domain and name servers from the TCP/IP keys under the local
// machine: the global parameters first, then each bound interface, a
// domain from one and name servers from another making up the answer.
// True when the answer was settled; otherwise false with whatever was
// found in the outputs.
bool btk_get_dns_config(btkString* domain, btkClassXArray<btkString>* servers);
// The DNS domain from the registry, else what follows the first dot of the
// local host name. True when the domain is not empty.
bool btk_get_dns_domain(btkString* domain);
// "short name.domain" in buffer, cut to n - 1 bytes and terminated: 1.
// 0 when buffer is null or n is below 2, or without a short name (buffer
// untouched) or a domain (buffer then holding the short name and the dot).
int32_t btk_get_full_host_name(char* buffer, int32_t n);
}

// The output string stream pool: null, or a malloc'd array of 32 stream
// pointers (each null or from new) that ostrstream_pool_free releases.
extern std::ostringstream** btk_ostrstream_pool;
#endif
