// The Windows location's directory listings: the listing read once at
// open (names, attributes, and on request sizes and times), the stream
// object of an open directory, the builders of the three kinds of listing
// (a directory, the drive list "pfafs:drives", the network "\\" and
// "\\server"), and the directory methods of location types 1 and 4.
#pragma once
#include <stdint.h>

#include "emu/win32/win32.h"
#include "runtime/fileaccess/record/pfa.h"
#include "runtime/fileaccess/listing/pfa_search.h"

// xarrays, each ended by a null name, a 0 attribute; times (seconds since
// 1970, signed) and sizes (the low 32 bits) are null unless asked for.
typedef struct pfafs_listing {
  char** names;
  int32_t next;
  uint32_t* attributes;
  int64_t* times;
  uint32_t* sizes;
} pfafs_listing;

// The stream object of an open directory. notification: 0 until one is
// made, -1 when making it failed or after it was closed.
typedef struct pfafs_dir_stream {
  pfafs_listing* listing;
  pfafs_search_results* search;
  int32_t cache_ok;
  HANDLE notification;
  FILETIME write_time;
} pfafs_dir_stream;

// What pfafs_dir_entry_info tells of a listed entry.
typedef struct pfafs_entry_info {
  uint32_t size;
  int64_t time;
} pfafs_entry_info;

// A listing's entry filter: non-zero skips the entry.
typedef int32_t (*pfafs_dir_filter_fn)(pfa* dir, const char* name, int32_t is_dir, void* arg, int32_t unused);

#ifdef __cplusplus
extern "C" {
#endif

// Null for a null directory, and when memory runs out on the way (a listing
// never lacks entries the directory has).
pfafs_listing* pfafs_list_dir(const char* dir, const char* pattern, int32_t times_and_sizes);
// pfafs_list_dir; with no_link, a link in the folder's place is not
// followed and the listing fails (null, last error ERROR_STOPPED_ON_SYMLINK).
pfafs_listing* pfafs_list_dir_no_link(const char* dir, const char* pattern, int32_t times_and_sizes, int32_t no_link);
pfafs_listing* pfafs_list_dir_plain(const char* dir, const char* pattern);
void pfafs_free_listing(pfafs_listing* listing);
const char* pfafs_listing_next(pfafs_listing* listing, int32_t* is_dir, int32_t* hidden);
// Whether the entry an open directory listed by these methods handed out
// last is a directory, as its listing saw it: 1 or 0, -1 when the listing
// cannot tell (another location's directory, a search, nothing handed out
// yet).
int32_t pfafs_dir_last_is_dir(pfa* dir);
// The Windows attributes the listing read for the entry last handed out
// (FILE_ATTRIBUTE_REPARSE_POINT marks a link); INVALID_FILE_ATTRIBUTES
// when the stream holds no such listing.
uint32_t pfafs_dir_last_attributes(pfa* dir);
// The FindFirstFile text for a directory and pattern into out (260
// bytes): 1, or 0 when it would reach 260 characters (out then empty).
int32_t pfafs_listing_search_text(const char* dir, const char* pattern, char* out);

// Directory methods (calling sequences of the method table).
int32_t pfafs_dir_cache_eligible(pfa* h, void* path);
int32_t pfafs_dir_cache_invalid(pfa* h, pfa_stream* s, void* path);
int32_t pfafs_make_dir(pfa* h);
int32_t pfafs_remove_dir(pfa* h);
int32_t pfafs_move_dir(pfa* h, pfa* new_handle);
int32_t pfafs_rename_file(pfa* h, void* old_name, void* new_name);
int32_t pfafs_delete_file(pfa* h);
int32_t pfafs_dir_entry_info(pfa* h, pfa_stream* s, pfa* entry, int32_t* status, pfafs_entry_info* info);
int32_t pfafs_search_entry_wname(pfa* h, pfa_stream* s, char16_t* out);

#ifdef __cplusplus
}
#endif
