/* The links a replace follows (file_replace.h), at its target's name and
   at every folder of its path: only those that no other user could have
   put where they are. Shared by the replace's files only. */
#ifndef EMU_WIN32_TRUSTED_LINKS_INTERNAL_H
#define EMU_WIN32_TRUSTED_LINKS_INTERNAL_H

#include <stddef.h>
#include <sys/stat.h>
#include <sys/types.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Linux follows this many links in one lookup; one more fails it (ELOOP). */
#define EMU_LINKS_MAX 40

/* The text of the link open as link (O_PATH|O_NOFOLLOW, its status st) in
   the folder held as folder, into text (size bytes, ended by a null):
   owner and text both come from that one descriptor, so another link put
   at its name meanwhile is never read with this one's owner. A link owned
   by neither the caller nor the folder's owner, in a folder a group or
   others may write (sticky or not), may have been put there by anyone who
   may write the folder: it is refused (EACCES). Its length, or -1 with
   errno (ENOENT for an empty text). */
ssize_t emu_trusted_link_text(int folder, int link, const struct stat* st, char* text, size_t size);

/* The folder at path opened for reading where the caller may (*readable
   1), else as a place only (O_PATH, *readable 0), every link on the way
   followed only as emu_trusted_link_text allows. One call that follows no
   link opens it; only where that call meets one is the path walked a
   folder at a time from descriptors. *links counts the links followed,
   EMU_LINKS_MAX at most (ELOOP beyond). -1 with errno (EACCES for a
   refused link). */
int emu_open_folder_trusting_links(const char* path, int* readable, int* links);

#ifdef __cplusplus
}
#endif

#endif
