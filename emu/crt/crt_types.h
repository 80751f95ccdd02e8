/* Types, records and constants of the C runtime surface (Windows widths:
   int and long 32 bits, wide characters 16-bit UTF-16 units).

   The records keep the C runtime's field names. glibc's <sys/stat.h> defines
   st_atime, st_mtime and st_ctime as macros for its own struct stat; they are
   removed here, so a unit that includes this header reads glibc's times as
   st_atim.tv_sec and so on. */
#ifndef EMU_CRT_CRT_TYPES_H
#define EMU_CRT_CRT_TYPES_H

#include <stddef.h>
#include <stdint.h>

#ifdef st_atime
#undef st_atime
#endif
#ifdef st_mtime
#undef st_mtime
#endif
#ifdef st_ctime
#undef st_ctime
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef uint16_t crt_wint_t;    /* wint_t: one UTF-16 unit or CRT_WEOF */
typedef uint16_t crt_wctype_t;  /* wctype_t: a class mask */
typedef uint16_t crt_wctrans_t; /* wctrans_t: 1 toupper, 2 tolower */
typedef int32_t crt_mbstate_t;  /* mbstate_t */
typedef int64_t crt_time64_t;   /* __time64_t: seconds since 1970 UTC */
typedef int64_t crt_fpos_t;     /* fpos_t */

#define CRT_WEOF ((crt_wint_t)0xFFFF)

/* _open / _sopen flags. */
#define _O_RDONLY 0x0000
#define _O_WRONLY 0x0001
#define _O_RDWR 0x0002
#define _O_APPEND 0x0008
#define _O_RANDOM 0x0010
#define _O_SEQUENTIAL 0x0020
#define _O_TEMPORARY 0x0040
#define _O_NOINHERIT 0x0080
#define _O_CREAT 0x0100
#define _O_TRUNC 0x0200
#define _O_EXCL 0x0400
#define _O_SHORT_LIVED 0x1000
#define _O_TEXT 0x4000
#define _O_BINARY 0x8000
#define _O_WTEXT 0x10000
#define _O_U16TEXT 0x20000
#define _O_U8TEXT 0x40000
/* The stand-in's own flag: a file this open creates is for its owner
   alone (0600, 0700 for a program by its extension, whatever the umask). */
#define _O_OWNER_ONLY 0x100000
/* The stand-in's own flag: a link at the name is refused, never followed
   (O_NOFOLLOW): a file kept at a fixed name
   in a folder others may write to (a log in the current folder) cannot be
   turned into a write to the file a planted link names. */
#define _O_NO_LINK 0x200000

/* Share modes of _sopen. */
#define _SH_DENYRW 0x10
#define _SH_DENYWR 0x20
#define _SH_DENYRD 0x30
#define _SH_DENYNO 0x40

/* Permission and file-type bits. */
#define _S_IFMT 0xF000
#define _S_IFDIR 0x4000
#define _S_IFCHR 0x2000
#define _S_IFIFO 0x1000
#define _S_IFREG 0x8000
#define _S_IREAD 0x0100
#define _S_IWRITE 0x0080
#define _S_IEXEC 0x0040

/* Attributes in the find records. */
#define _A_NORMAL 0x00
#define _A_RDONLY 0x01
#define _A_HIDDEN 0x02
#define _A_SYSTEM 0x04
#define _A_SUBDIR 0x10
#define _A_ARCH 0x20

/* Spawn modes. */
#define _P_WAIT 0
#define _P_NOWAIT 1
#define _P_OVERLAY 2
#define _P_NOWAITO 3
#define _P_DETACH 4

/* Length of a tmpnam buffer and the number of names it can make. */
#define CRT_L_TMPNAM 14
#define CRT_TMP_MAX 32767

struct _finddata64i32_t {
  uint32_t attrib;
  crt_time64_t time_create; /* -1 when the file system has no such time */
  crt_time64_t time_access;
  crt_time64_t time_write;
  uint32_t size;
  char name[260];
};

struct __finddata64_t {
  uint32_t attrib;
  crt_time64_t time_create;
  crt_time64_t time_access;
  crt_time64_t time_write;
  int64_t size;
  char name[260];
};

struct _wfinddata64i32_t {
  uint32_t attrib;
  crt_time64_t time_create;
  crt_time64_t time_access;
  crt_time64_t time_write;
  uint32_t size;
  char16_t name[260];
};

struct _wfinddata64_t {
  uint32_t attrib;
  crt_time64_t time_create;
  crt_time64_t time_access;
  crt_time64_t time_write;
  int64_t size;
  char16_t name[260];
};

struct _stat64i32 {
  uint32_t st_dev; /* drive number, 0 = A: */
  uint16_t st_ino;
  uint16_t st_mode;
  int16_t st_nlink;
  int16_t st_uid;
  int16_t st_gid;
  uint32_t st_rdev;
  int32_t st_size;
  crt_time64_t st_atime;
  crt_time64_t st_mtime;
  crt_time64_t st_ctime;
};

struct _stat64 {
  uint32_t st_dev;
  uint16_t st_ino;
  uint16_t st_mode;
  int16_t st_nlink;
  int16_t st_uid;
  int16_t st_gid;
  uint32_t st_rdev;
  int64_t st_size;
  crt_time64_t st_atime;
  crt_time64_t st_mtime;
  crt_time64_t st_ctime;
};

struct __utimbuf64 {
  crt_time64_t actime;
  crt_time64_t modtime;
};

#ifdef __cplusplus
}
static_assert(sizeof(struct _finddata64i32_t) == 296, "find record with a 32-bit size");
static_assert(sizeof(struct __finddata64_t) == 304, "find record with a 64-bit size");
static_assert(sizeof(struct _wfinddata64_t) == 560, "wide find record");
static_assert(sizeof(struct _stat64i32) == 48, "status record with a 32-bit size");
static_assert(sizeof(struct _stat64) == 56, "status record with a 64-bit size");
#endif

#endif
