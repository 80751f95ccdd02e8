// Whether a listing of the Windows location may be kept by the directory
// cache and whether a kept one is still good: per drive, by one of three
// process-wide modes (0 no caching, 1 change notifications, 2 last-write
// times), with the drive table those rules read and the clocks of the
// servers behind network drives.
#pragma once
#include <stdint.h>

#include "emu/win32/win32.h"
#include "runtime/fileaccess/listing/pfa_listing.h"
#include "runtime/fileutil/drives.h"

// A drive as the cache knows it: its record and, indexed by the mode,
// whether its listings may be kept.
typedef struct nt_cache_drive {
  drive_info info;
  int32_t mode_flags[3];
} nt_cache_drive;

// A server's clock: NetRemoteTOD's status (0 success, kept so a failed
// server is never asked again) and its time minus the local one in
// 100-nanosecond units.
typedef struct nt_cache_server {
  char name[260];
  int32_t status;
  int64_t offset;
} nt_cache_server;

#ifdef __cplusplus
extern "C" {
#endif

extern int32_t nt_directory_caching;

int32_t set_nt_directory_caching(int32_t mode);
int32_t nt_cache_get_mode(void);

int32_t nt_cache_drive_enabled(char letter);
nt_cache_drive* nt_cache_get_drive(char letter);
int32_t nt_cache_drive_is_samba(char letter);
int32_t nt_cache_drive_is_remote(char letter);

// At directory open: 1 when the listing may be kept, with cache_ok, the
// notification (mode 1) or the write time (mode 2) filled.
int32_t nt_cache_open_check(const char* path, int32_t* cache_ok, HANDLE* notification, FILETIME* write_time);
// 1 when a kept listing is still good, 0 when stale.
int32_t nt_cache_still_valid(const char* path, int32_t close_flag, HANDLE* notification, const FILETIME* write_time);
// Closes a mode-1 notification; 1 when it closed one.
int32_t nt_directory_cache_invalidate(HANDLE* notification);
// GetFileTime's answer for the directory's last write (0 when it cannot
// be opened).
BOOL nt_cache_dir_write_time(const char* path, FILETIME* write_time);
void nt_cache_print_time(const char* text, const char* label, const FILETIME* time);
// 1 with the offset of the clock of the server behind the path's drive.
int32_t nt_cache_server_offset(const char* path, int64_t* offset);
int32_t nt_cache_server_time(const char* server, int64_t* offset);

#ifdef __cplusplus
}
#endif

// Gives back the drive table at the module's tear-down; the next lookup
// describes the drives afresh.
void nt_cache_drives_release();
