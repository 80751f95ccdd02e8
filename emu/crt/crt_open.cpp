// _open/_sopen/_wopen/_wsopen/_creat/_close: descriptors over Windows names.
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "emu/crt/crt_errno.h"
#include "emu/crt/crt_internal.h"
#include "emu/crt/crt_io.h"
#include "emu/win32/files/path.h"
#include "emu/win32/core/sys_seam.h"

namespace {

// Linux paths of descriptors opened with _O_TEMPORARY, removed by _close.
constexpr int kMaxTemporary = 2048;
char* g_temporary[kMaxTemporary];
pthread_mutex_t g_temporary_lock = PTHREAD_MUTEX_INITIALIZER;

void remember_temporary(int fd, char* path) {
  if (fd < 0 || fd >= kMaxTemporary) {
    free(path);
    return;
  }
  pthread_mutex_lock(&g_temporary_lock);
  free(g_temporary[fd]);
  g_temporary[fd] = path;
  pthread_mutex_unlock(&g_temporary_lock);
}

char* forget_temporary(int fd) {
  if (fd < 0 || fd >= kMaxTemporary) return nullptr;
  pthread_mutex_lock(&g_temporary_lock);
  char* path = g_temporary[fd];
  g_temporary[fd] = nullptr;
  pthread_mutex_unlock(&g_temporary_lock);
  return path;
}

int linux_flags(int oflag) {
  int flags = O_CLOEXEC;
  switch (oflag & 3) {
    case _O_WRONLY: flags |= O_WRONLY; break;
    case _O_RDWR: flags |= O_RDWR; break;
    default: flags |= O_RDONLY; break;
  }
  if (oflag & _O_APPEND) flags |= O_APPEND;
  if (oflag & _O_CREAT) flags |= O_CREAT;
  if (oflag & _O_TRUNC) flags |= O_TRUNC;
  // An exclusive create makes a new file or nothing: a link at the name,
  // even one that points nowhere, is a name that exists.
  if (oflag & _O_EXCL) flags |= O_EXCL | O_NOFOLLOW;
  if (oflag & _O_NO_LINK) flags |= O_NOFOLLOW;
  return flags;
}

int open_linux(char* path, int oflag, int permission) {
  if ((oflag & 3) == 3) {
    free(path);
    return crt_fail(CRT_EINVAL);
  }
  struct stat st;
  bool exists = stat(path, &st) == 0;
  bool writes = (oflag & 3) != _O_RDONLY || (oflag & _O_TRUNC) != 0;
  if (exists && (S_ISDIR(st.st_mode) || (writes && crt_mode_is_readonly(st.st_mode)))) {
    // A directory cannot be opened as a file, and the read-only bit is
    // enforced here (the process may run as root).
    free(path);
    return crt_fail(exists && (oflag & _O_CREAT) && (oflag & _O_EXCL) ? CRT_EEXIST : CRT_EACCES);
  }
  // A program by its extension is made runnable, as Windows runs it.
  mode_t mode = emu_name_is_executable(path) ? 0777 : 0666;
  if (oflag & _O_OWNER_ONLY) mode &= 0700;
  if ((permission & _S_IWRITE) == 0) mode &= ~static_cast<mode_t>(0222);
  int fd = emu_sys_open(path, linux_flags(oflag), mode);
  // The umask may have taken owner bits away, and a file that was there
  // keeps its mode: the bits are set on the open file, not by name.
  if (fd >= 0 && (oflag & _O_OWNER_ONLY) && emu_sys_fchmod(fd, mode) != 0) {
    int err = errno;
    emu_sys_close(fd);
    // A file this open made and could not close to others is not kept.
    if ((oflag & (_O_CREAT | _O_EXCL)) == (_O_CREAT | _O_EXCL)) emu_sys_unlink(path);
    errno = err;
    fd = -1;
  }
  if (fd < 0) {
    int err = errno;
    free(path);
    errno = err;
    return crt_fail_from_linux();
  }
  if (oflag & _O_TEMPORARY)
    remember_temporary(fd, path);
  else
    free(path);
  return fd;
}

int open_name(const char* name, int oflag, int permission) {
  char* path = crt_linux_path(name);
  return path != nullptr ? open_linux(path, oflag, permission) : -1;
}

int open_wname(const char16_t* name, int oflag, int permission) {
  char* path = crt_linux_wpath(name);
  return path != nullptr ? open_linux(path, oflag, permission) : -1;
}

// The permission argument, which a caller passes only when oflag creates
// the file: reading one that was not passed is undefined.
int creation_permission(int oflag, va_list va) { return (oflag & _O_CREAT) ? va_arg(va, int) : 0; }

bool share_ok(int share) {
  return share == _SH_DENYRW || share == _SH_DENYWR || share == _SH_DENYRD || share == _SH_DENYNO;
}

}  // namespace

extern "C" int _open(const char* name, int oflag, ...) {
  va_list va;
  va_start(va, oflag);
  const int permission = creation_permission(oflag, va);
  va_end(va);
  return open_name(name, oflag, permission);
}

extern "C" int _wopen(const char16_t* name, int oflag, ...) {
  va_list va;
  va_start(va, oflag);
  const int permission = creation_permission(oflag, va);
  va_end(va);
  return open_wname(name, oflag, permission);
}

extern "C" int _sopen(const char* name, int oflag, int share, ...) {
  va_list va;
  va_start(va, share);
  const int permission = creation_permission(oflag, va);
  va_end(va);
  return share_ok(share) ? open_name(name, oflag, permission) : crt_fail(CRT_EINVAL);
}

extern "C" int _wsopen(const char16_t* name, int oflag, int share, ...) {
  va_list va;
  va_start(va, share);
  const int permission = creation_permission(oflag, va);
  va_end(va);
  return share_ok(share) ? open_wname(name, oflag, permission) : crt_fail(CRT_EINVAL);
}

extern "C" int _creat(const char* name, int permission) {
  return open_name(name, _O_CREAT | _O_TRUNC | _O_RDWR, permission);
}

extern "C" int _wcreat(const char16_t* name, int permission) {
  return open_wname(name, _O_CREAT | _O_TRUNC | _O_RDWR, permission);
}

extern "C" int _close(int fd) {
  char* temporary = forget_temporary(fd);
  int rc = emu_sys_close(fd);
  int err = errno;
  if (temporary != nullptr) {
    emu_sys_unlink(temporary);
    free(temporary);
  }
  if (rc != 0) {
    errno = err;
    return crt_fail_from_linux();
  }
  return 0;
}
