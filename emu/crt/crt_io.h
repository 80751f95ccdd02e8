/* Low-level file functions of the C runtime: descriptors and the file
   system, over Windows names (translated by emu/win32). Narrow names are
   UTF-8 (as the path layer reads them); wide names UTF-16.

   Every descriptor is opened close-on-exec. _O_TEXT and _O_BINARY are
   accepted and do not change the descriptor (text translation belongs to
   the stream layer); share modes are accepted and not enforced. A file is
   read-only when its owner-write bit is clear, and opening it for writing
   fails with EACCES even for root. Failures give -1 (or null) with errno in
   the C runtime's numbering (crt_errno.h). */
#ifndef EMU_CRT_CRT_IO_H
#define EMU_CRT_CRT_IO_H

#include <stddef.h>
#include <stdint.h>

#include "emu/crt/crt_types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The permission argument is read only when oflag holds _O_CREAT; without
   _S_IWRITE the new file is read-only. _O_TEMPORARY removes the file when
   the descriptor is closed with _close. */
int _open(const char* name, int oflag, ...);
int _wopen(const char16_t* name, int oflag, ...);
int _sopen(const char* name, int oflag, int share, ...);
int _wsopen(const char16_t* name, int oflag, int share, ...);
/* _sopen(name, _O_CREAT | _O_TRUNC | _O_RDWR, _SH_DENYNO, permission). */
int _creat(const char* name, int permission);
int _wcreat(const char16_t* name, int permission);
int _close(int fd);
/* Byte transfers on a descriptor: the count moved (0 at end of file for
   _read), or -1 with errno. */
int _read(int fd, void* buffer, unsigned int count);
int _write(int fd, const void* buffer, unsigned int count);
/* Moves the descriptor (origin SEEK_SET, SEEK_CUR or SEEK_END) and answers
   the new position, or -1 with errno (EINVAL when it does not fit 32 bits). */
int32_t _lseek(int fd, int32_t offset, int origin);

/* mode 0 exists, 2 writable, 4 readable, 6 both; anything else EINVAL. */
int _access(const char* name, int mode);
int _waccess(const char16_t* name, int mode);
/* _S_IWRITE makes the file writable, its absence read-only. */
int _chmod(const char* name, int permission);
int _wchmod(const char16_t* name, int permission);

int _mkdir(const char* name);
int _wmkdir(const char16_t* name);
int _rmdir(const char* name);
int _wrmdir(const char16_t* name);
/* Changes the emulated current directory (and drive). */
int _chdir(const char* name);
int _wchdir(const char16_t* name);

/* The current directory in full Windows form. With a null buffer, a malloc
   block of max(size, length + 1) bytes (units); otherwise ERANGE when it
   does not fit in size, EINVAL for a size below 1. */
char* _getcwd(char* buffer, int size);
char16_t* _wgetcwd(char16_t* buffer, int size);
/* The same for drive 1 = A: ... 26 = Z: (0 = the current drive); an
   unmapped drive gives EACCES. */
char* _getdcwd(int drive, char* buffer, int size);
char16_t* _wgetdcwd(int drive, char16_t* buffer, int size);
/* The current drive, 1 = A:. */
int _getdrive(void);
/* Makes drive 1 = A: ... 26 = Z: current, at that drive's own current
   directory: 0, or -1 with EACCES for a drive out of range or unmapped. */
int _chdrive(int drive);
/* Absolute Windows form of a name; a null buffer gives a malloc block. */
char* _fullpath(char* buffer, const char* name, size_t size);
char16_t* _wfullpath(char16_t* buffer, const char16_t* name, size_t size);

/* Files only; a read-only file gives EACCES. */
int _unlink(const char* name);
int _wunlink(const char16_t* name);
int crt_remove(const char* name); /* the C runtime's remove */
int _wremove(const char16_t* name);
/* An existing target gives EACCES (a change of letter case only is
   allowed); a move to another device EXDEV. */
int crt_rename(const char* from, const char* to); /* the C runtime's rename */
int _wrename(const char16_t* from, const char16_t* to);

/* Status records. Directories and .exe/.com/.bat/.cmd files carry _S_IEXEC;
   the owner bits are copied to group and other. st_dev and st_rdev hold the
   drive number (0 = A:). Names with wildcards give ENOENT; a size that does
   not fit the 32-bit record gives CRT_EOVERFLOW. */
#define CRT_EOVERFLOW 132
int _stat64(const char* name, struct _stat64* status);
int _wstat64(const char16_t* name, struct _stat64* status);
int _stat64i32(const char* name, struct _stat64i32* status);
int _wstat64i32(const char16_t* name, struct _stat64i32* status);
/* Sets access and modification times (null: now); a read-only file gives
   EACCES. */
int _utime64(const char* name, struct __utimbuf64* times);
int _wutime64(const char16_t* name, struct __utimbuf64* times);

/* Directory search with '*' and '?' (case ignored; "*.*" matches every
   name, a pattern ending in ".*" also names without an extension). Matches
   come in name order, "." and ".." included below a drive root. The handle
   is -1 with ENOENT when nothing matches; _findnext gives -1 with ENOENT at
   the end; _findclose releases the handle (-1 with EINVAL for a bad one). */
intptr_t _findfirst64(const char* pattern, struct __finddata64_t* found);
int _findnext64(intptr_t handle, struct __finddata64_t* found);
intptr_t _findfirst64i32(const char* pattern, struct _finddata64i32_t* found);
int _findnext64i32(intptr_t handle, struct _finddata64i32_t* found);
intptr_t _wfindfirst64(const char16_t* pattern, struct _wfinddata64_t* found);
int _wfindnext64(intptr_t handle, struct _wfinddata64_t* found);
intptr_t _wfindfirst64i32(const char16_t* pattern, struct _wfinddata64i32_t* found);
int _wfindnext64i32(intptr_t handle, struct _wfinddata64i32_t* found);
int _findclose(intptr_t handle);

#ifdef __cplusplus
}
#endif

#endif
