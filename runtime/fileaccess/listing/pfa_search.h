// Wildcard searches: the Windows location's recursive search of a tree and
// the pseudo directory ("search|" and the pattern) that presents its
// matches; thin wrappers of the library-search, wildcard-search and
// buffering methods.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/record/pfa.h"

// What the search hands the pseudo directory's stream: the matches, the
// next one to read and a duplicate of the searched directory.
typedef struct pfafs_search_results {
  int32_t count;
  int32_t next;
  pfa** matches;  // xarray of caller-owned handles
  pfa* dir;
} pfafs_search_results;

#ifdef __cplusplus
extern "C" {
#endif

// A duplicate of the directory named "search|<pattern>" (at most 250 bytes
// of the pattern) whose open stream carries the search object. 9 for bad
// input, 6 when no duplicate can be made, 1 on other failures.
int32_t pfa_make_wildcard_dir(pfa* dir, const char16_t* pattern, void* search, pfa** out);
// 1 for a directory handle whose last element begins with "search|".
int32_t pfa_is_wildcard_dir(const pfa* h);
// Every entry of the tree whose name, extension and version match the
// pattern (letter case ignored), as a pseudo directory; 9 for null input.
int32_t pfafs_wildcard_search(pfa* dir, const char16_t* pattern, pfa** out);
// One directory of the search and the ones below it: the matches appended
// to *results; the count of matches. Depth 260 stops with status 1.
int32_t pfafs_search_a_dir(pfa* dir, const char* pattern, pfa*** results, int32_t* status, int32_t depth);
// Frees the results and the directory duplicate of a search.
void pfafs_free_search_results(pfafs_search_results* results);
int32_t pfa_library_search(pfa* dir, pfa* second, void* out);
// 2 when the location answers non-zero (or lacks the method), else 0.
int32_t pfa_wildcard_search(pfa* dir, const char* pattern, pfa** out);
int32_t pfa_setbuf(pfa* h, char* buffer);
int32_t pfa_setvbuf(pfa* h, char* buffer, int32_t mode, int32_t size);

#ifdef __cplusplus
}
#endif
