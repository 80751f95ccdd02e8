// The record of changes to the file system that a kept directory listing
// may not show yet. Every writer of the toolkit (the file-system calls of
// the Windows location, console redirection) notes the name it created,
// deleted, renamed or wrote; the directory-listing cache, which sits above
// those writers, takes the notes at its next lookup and drops the listings
// of the names' directories. The record uses nothing but the C++ library,
// so that any writer may note into it; notes from any thread are safe.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Notes that the directory holding the named file or folder changed. A
// null name notes nothing.
void pfa_note_changed(const char* name);
// Non-zero while a note waits to be taken: one atomic read, so that every
// lookup of the cache may ask.
int32_t pfa_changes_waiting(void);
// Takes the oldest waiting note into buffer (size bytes): 1 with its name,
// 0 when none waits, -1 when notes were lost since the last take (more
// changes than the record keeps, or a name longer than it keeps): every
// directory must then be taken as changed.
int32_t pfa_take_change(char* buffer, int32_t size);

#ifdef __cplusplus
}
#endif
