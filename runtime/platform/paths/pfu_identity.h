// What a name stands for on disk, whatever its spelling, and names for
// temporaries nobody can predict. Names here are Windows names in the ANSI
// code page (drive or share spelling, either separator), as the file
// access layer builds them; portable paths go through pfu_native_path
// first.
#pragma once
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// The object behind a name: its volume (device) and file index (inode),
// how many names it has and whether it is a folder; and its size and last
// write (a FILETIME), which tell whether it changed.
typedef struct PF_Identity {
  uint32_t volume;
  uint64_t index;
  uint32_t links;
  int32_t is_dir;
  uint64_t size;
  uint64_t written;
} PF_Identity;

// The answer of the questions below when a name could not even be asked
// about for lack of memory: the caller fails, it does not guess.
#define PFU_IDENTITY_NO_MEMORY (-2)

// 1 and *out when the object exists and opens (a folder too; links
// followed), -1 when there was no memory to ask, else 0.
int32_t pfu_identity_of(const char* name, PF_Identity* out);
int32_t pfu_same_identity(const PF_Identity* a, const PF_Identity* b);
// 1 when a and b are one object with the same size and last write: what
// was read of it then is what it holds now. 0 else.
int32_t pfu_same_state(const PF_Identity* a, const PF_Identity* b);

// 1 when the two names are one object, 0 when they are two, -1 when either
// cannot be read (no such object yet), or PFU_IDENTITY_NO_MEMORY.
int32_t pfu_same_object(const char* a, const char* b);

// 1 when folder a is folder b or either lies inside the other: b is
// compared with a and each of a's parents, and a with b and each of b's,
// so a link in a parent, a share spelling and a drive spelling are seen
// through; a name not made yet is compared through its parents. 0 when
// neither holds the other, -1 when it cannot be told (neither is there, or
// one of them or of their parents is there but would not open), or
// PFU_IDENTITY_NO_MEMORY.
int32_t pfu_nested_dirs(const char* a, const char* b);

// 1 when the two names are one entry of one folder as the lookup finds
// them (a change of letter case only, folded as the lookup folds, where no
// entry is spelled as either exactly: twins are two entries), 0 when not,
// -1 when either cannot be read, or PFU_IDENTITY_NO_MEMORY. Names of
// objects not made yet compare too: the part not there is taken as written.
int32_t pfu_same_entry(const char* a, const char* b);
// 1 when a names the same entry as b or one of its parent folders, or b the
// same as a or one of a's (pfu_same_entry, by name alone: no link is
// followed), 0 when neither, -1 when a name cannot be read, or
// PFU_IDENTITY_NO_MEMORY.
int32_t pfu_nested_names(const char* a, const char* b);

// A new name in the folder of `name` (a Windows name or a portable path)
// whose last part has random bits
// nobody can predict ("~qev<16 hex digits>.tmp"). 1 when it fits in size
// bytes, else 0; -1 when the system's random source failed. The caller
// still creates it exclusively.
int32_t pfu_temp_sibling(const char* name, char* out, size_t size);

#ifdef __cplusplus
}
#endif
