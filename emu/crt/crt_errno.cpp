// Mapping of glibc errno values and Windows error codes to the C runtime's
// errno numbers.
#include "emu/crt/crt_errno.h"

#include <errno.h>

#include "emu/win32/core/types.h"

// Translates foreign error numbers into the C runtime's numbering, either as a plain value or
// straight into errno. The failure helpers store the translated number and answer -1, so a caller
// can return their result directly. glibc codes go through one switch, which the errno-based
// helper applies to the current errno; Windows codes have a switch of their own. Anything unlisted
// becomes EINVAL.
extern "C" int crt_errno_from_linux(int e) {
  switch (e) {
    case 0: return 0;
    case EPERM: return CRT_EPERM;
    case ENOENT: return CRT_ENOENT;
    case ESRCH: return CRT_ESRCH;
    case EINTR: return CRT_EINTR;
    case EIO: return CRT_EIO;
    case ENXIO: return CRT_ENXIO;
    case E2BIG: return CRT_E2BIG;
    case ENOEXEC: return CRT_ENOEXEC;
    case EBADF: return CRT_EBADF;
    case ECHILD: return CRT_ECHILD;
    case EAGAIN: return CRT_EAGAIN;
    case ENOMEM: return CRT_ENOMEM;
    case EACCES: return CRT_EACCES;
    case EFAULT: return CRT_EFAULT;
    case EBUSY: return CRT_EBUSY;
    // The enum has no number for a busy program file, so it shares EBUSY.
    case ETXTBSY: return CRT_EBUSY;
    case EEXIST: return CRT_EEXIST;
    case EXDEV: return CRT_EXDEV;
    case ENODEV: return CRT_ENODEV;
    case ENOTDIR: return CRT_ENOTDIR;
    case EISDIR: return CRT_EISDIR;
    case EINVAL: return CRT_EINVAL;
    case ENFILE: return CRT_ENFILE;
    case EMFILE: return CRT_EMFILE;
    case ENOTTY: return CRT_ENOTTY;
    case EFBIG: return CRT_EFBIG;
    case ENOSPC: return CRT_ENOSPC;
    case EDQUOT: return CRT_ENOSPC;
    case ESPIPE: return CRT_ESPIPE;
    case EROFS: return CRT_EROFS;
    case EMLINK: return CRT_EMLINK;
    case EPIPE: return CRT_EPIPE;
    case EDOM: return CRT_EDOM;
    case ERANGE: return CRT_ERANGE;
    case EDEADLK: return CRT_EDEADLK;
    case ENAMETOOLONG: return CRT_ENAMETOOLONG;
    case ENOLCK: return CRT_ENOLCK;
    case ENOSYS: return CRT_ENOSYS;
    case ENOTEMPTY: return CRT_ENOTEMPTY;
    case EILSEQ: return CRT_EILSEQ;
    // A loop of symbolic links has no number of its own and reads as a name that cannot be found.
    case ELOOP: return CRT_ENOENT;
    default: return CRT_EINVAL;
  }
}

// Call it once, directly after the failing glibc call: translating twice garbles the number.
// EDEADLK goes from 35 to 36, and a second pass would read 36 as glibc's ENAMETOOLONG and store
// 38.
extern "C" int crt_fail_from_linux(void) {
  errno = crt_errno_from_linux(errno);
  return -1;
}

extern "C" int crt_fail(int crt_errno) {
  errno = crt_errno;
  return -1;
}

// Several Windows codes fold into one number, so the exact cause cannot be recovered from errno
// afterwards.
extern "C" int crt_fail_from_win32(unsigned int w) {
  int e;
  switch (w) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_NO_MORE_FILES:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE: e = CRT_ENOENT; break;
    case ERROR_TOO_MANY_OPEN_FILES: e = CRT_EMFILE; break;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_SHARING_VIOLATION: e = CRT_EACCES; break;
    case ERROR_INVALID_HANDLE: e = CRT_EBADF; break;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: e = CRT_ENOMEM; break;
    case ERROR_NOT_SAME_DEVICE: e = CRT_EXDEV; break;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: e = CRT_EEXIST; break;
    case ERROR_DIR_NOT_EMPTY: e = CRT_ENOTEMPTY; break;
    case ERROR_DISK_FULL: e = CRT_ENOSPC; break;
    case ERROR_BROKEN_PIPE: e = CRT_EPIPE; break;
    case ERROR_BAD_EXE_FORMAT: e = CRT_ENOEXEC; break;
    case ERROR_NO_UNICODE_TRANSLATION: e = CRT_EILSEQ; break;
    default: e = CRT_EINVAL; break;
  }
  errno = e;
  return -1;
}
