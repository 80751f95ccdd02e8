/* Reparse points: the attribute bit and the tag by which a symbolic link
   shows in GetFileAttributes and in find records (fileattr.h, find.h).
   Both follow a link to its target's attributes, and add REPARSE_POINT
   for the link itself (dropping NORMAL, which stands alone), so that a
   walk can tell a link to a directory from a directory. A dangling link
   has no attributes; FindFirstFile lists it with REPARSE_POINT alone and
   the link's own size. */
#ifndef EMU_WIN32_REPARSE_H
#define EMU_WIN32_REPARSE_H

#define FILE_ATTRIBUTE_REPARSE_POINT 0x00000400u
/* The reparse tag of a symbolic link (dwReserved0 of a find record). */
#define IO_REPARSE_TAG_SYMLINK 0xA000000Cu

#endif
