// Paths and their delimiters, joined paths, full path names and the
// directory-listing arena.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// The limit of add_dir_delim that checks nothing.
enum { FILEUTIL_NO_LIMIT = -1 };

// Appends the delimiter and a terminator to the path, which then holds at
// most limit bytes: 1 when appended. 0 for a null path, an empty one unless
// allow_empty is non-zero, one that ends in '\' or '/' (whatever the
// delimiter), and one of limit - 1 bytes or more (reported as "max len of
// %d exceeded"; any negative limit but FILEUTIL_NO_LIMIT is such a case).
int32_t add_dir_delim(char* path, int32_t limit, char delimiter, int32_t allow_empty);

// The wide twin of add_dir_delim.
int32_t add_dir_delim_w(char16_t* path, int32_t limit, char16_t delimiter, int32_t allow_empty);
// Cuts a trailing '\' or '/': 1 when cut. With keep_root set, a lone
// delimiter, a root "X:\" and a path ending in two delimiters are kept (0).
int32_t remove_dir_delim(char* path, int32_t keep_root);
int32_t remove_dir_delim_w(char16_t* path, int32_t keep_root);
// *out = the last '\' or '/' (or ':' when colon_counts is set), or the unit
// after it when after is set: 1. Without one *out = path: 0. 0 and *out
// unchanged for a null path; 0 for a null out.
int32_t find_last_dir_delim(char* path, char** out, int32_t colon_counts, int32_t after);
int32_t find_last_dir_delim_w(char16_t* path, char16_t** out, int32_t colon_counts, int32_t after);

// Longest text (without drive) of path_relative_to_root and longest word of
// join_paths_trimmed.
enum { FILEUTIL_RELATIVE_PATH_MAX = 511, FILEUTIL_JOIN_PART_MAX = 783 };
// The path below the root into out (optional; 512 bytes), drive prefixes
// of both dropped first: 1 when the path lies under the root (any path
// under the empty root). 0 otherwise, for null texts and for a text over
// 511 bytes; out is then empty.
int32_t path_relative_to_root(const char* root, const char* path, char* out);
// The first words of both parts joined with one '\' ("  dir one", "\file"
// gives "dir\file"); a missing or empty second part gives the first. 0 for
// a null out or first part, and for a word over 783 bytes (out empty); else
// 1.
int32_t join_paths_trimmed(const char* first, const char* second, char* out);
// first + second, with a '\' between unless first ends in one or is empty.
// 0 for any null argument; else 1.
int32_t join_paths(const char* first, const char* second, char* out);

// One directory-listing record: the entry's narrow name (at most 73 bytes)
// and its length. Records lie packed in the arena at any byte, so the
// record has no alignment of its own.
typedef struct __attribute__((packed)) pro_dirent {
  uint16_t name_length;
  char name[74];
} pro_dirent;
#ifdef __cplusplus
static_assert(sizeof(pro_dirent) == 76, "pro_dirent is 76 bytes");
#endif
enum { PRO_DIRENT_NAME_MAX = 73, PRO_DIRENT_MAX_BLOCKS = 40, PRO_DIRENT_BLOCK_STEP = 5000 };
// Copies the record into the listing arena, which takes 2 + name_length +
// 2 bytes of it; null for a name_length over 73 and when the 40 blocks are
// full ("allocate_pro_dirent:Directory too large !" printed, the arena
// released).
pro_dirent* allocate_pro_dirent(const pro_dirent* record);
pro_dirent* copy_pro_dirent(const pro_dirent* record);
// A listing's filter (the directory as the caller gave it, the entry's
// name; non-zero keeps the entry) and order (negative, 0, positive).
typedef int32_t (*pro_dirent_select_fn)(const char16_t* directory, const char16_t* entry, void* user1, void* user2);
typedef int32_t (*pro_dirent_compare_fn)(const pro_dirent* a, const pro_dirent* b);

// Releases every block of the arena but the first, which becomes empty
// again; 0.
int32_t free_pro_dirents(void);
// Bytes of block index: 5000 * (index + 1), and one more for block 1.
int32_t pro_dirent_block_size(int32_t index);

// Units of the output of pro_cat_full_path_name (its delimiters may add six
// to a sum of parts under 260), and of the name and extension it joins.
enum { FILEUTIL_FULL_PATH_UNITS = 268, FILEUTIL_NAME_EXT_UNITS = 72 };

#ifdef __cplusplus
}
#endif
