/* The C runtime's errno numbers. Functions of emu/crt report failures
   through errno with these values (the Windows C runtime's numbering), not
   glibc's: the numbers differ from 35 on (EILSEQ is 42 here, 84 in glibc). */
#ifndef EMU_CRT_CRT_ERRNO_H
#define EMU_CRT_CRT_ERRNO_H

#ifdef __cplusplus
extern "C" {
#endif

enum {
  CRT_EPERM = 1,
  CRT_ENOENT = 2,
  CRT_ESRCH = 3,
  CRT_EINTR = 4,
  CRT_EIO = 5,
  CRT_ENXIO = 6,
  CRT_E2BIG = 7,
  CRT_ENOEXEC = 8,
  CRT_EBADF = 9,
  CRT_ECHILD = 10,
  CRT_EAGAIN = 11,
  CRT_ENOMEM = 12,
  CRT_EACCES = 13,
  CRT_EFAULT = 14,
  CRT_EBUSY = 16,
  CRT_EEXIST = 17,
  CRT_EXDEV = 18,
  CRT_ENODEV = 19,
  CRT_ENOTDIR = 20,
  CRT_EISDIR = 21,
  CRT_EINVAL = 22,
  CRT_ENFILE = 23,
  CRT_EMFILE = 24,
  CRT_ENOTTY = 25,
  CRT_EFBIG = 27,
  CRT_ENOSPC = 28,
  CRT_ESPIPE = 29,
  CRT_EROFS = 30,
  CRT_EMLINK = 31,
  CRT_EPIPE = 32,
  CRT_EDOM = 33,
  CRT_ERANGE = 34,
  CRT_EDEADLK = 36,
  CRT_ENAMETOOLONG = 38,
  CRT_ENOLCK = 39,
  CRT_ENOSYS = 40,
  CRT_ENOTEMPTY = 41,
  CRT_EILSEQ = 42,
};

/* The C runtime's number for a glibc errno value (unknown values: EINVAL). */
int crt_errno_from_linux(int linux_errno);
/* Sets errno to the C runtime's number for the current glibc errno value
   and returns -1, the usual failure result. */
int crt_fail_from_linux(void);
/* Sets errno to the C runtime's number for a Windows error code (as emu/win32
   reports it) and returns -1. */
int crt_fail_from_win32(unsigned int win32_error);
/* Sets errno to the given C runtime number and returns -1. */
int crt_fail(int crt_errno);

#ifdef __cplusplus
}
#endif

#endif
