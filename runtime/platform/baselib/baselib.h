// The base library: its one-time start-up behind an init hook, the facts it
// records, its lock, the status names and the exported process state.
#pragma once
#include <stdint.h>

#include "emu/win32/core/kernel.h"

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
  int32_t os_major;  // 5.1 when the version query fails or is not NT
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

// The output string stream pool: null, or a malloc'd array of 32 stream
// pointers (each null or from new) that ostrstream_pool_free releases.
extern std::ostringstream** btk_ostrstream_pool;
#endif
