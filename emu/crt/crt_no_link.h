/* The C runtime's open of a file that a tree walk listed as a plain file:
   its folder is opened itself (a link put in the folder's place is
   refused) and the file with O_NOFOLLOW (a link put in its place is
   refused), so that the walk reads the file it listed or nothing. */
#ifndef EMU_CRT_NO_LINK_H
#define EMU_CRT_NO_LINK_H

#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

/* _wfopen for reading only ("r", "rb", "rt"; other modes fail with EINVAL)
   with neither the file nor its folder a link: null with errno (ELOOP or
   ENOTDIR, as the C runtime numbers them, for a link). */
FILE* crt_wfopen_read_no_link(const char16_t* name, const char16_t* mode);
/* 1 when the open stream's file belongs to another user than the caller
   and root, in a folder whose group or anyone may write to it: a file
   another user could have put there (a settings file planted in a shared
   current folder). 0 otherwise, and for a null stream. */
int crt_stream_planted(FILE* stream);

#ifdef __cplusplus
}
#endif

#endif
