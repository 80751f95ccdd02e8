// The file-system functions of the "Unicode" fill: UTF-8 names converted to
// UTF-16 for the C runtime's wide functions. A name that cannot be converted
// gives the C runtime's failure value without a call and without errno.
#include "emu/crt/crt_io.h"
#include "runtime/text/btk_utf8_args.h"
#include "runtime/text/btk_utf8_rtl.h"

namespace {
using Name = btk_wide_arg<512>;
}  // namespace

extern "C" int32_t btk_utf8_access(const char* name, int32_t mode) {
  Name w(name);
  return w.ok() ? _waccess(w.text(), mode) : -1;
}

extern "C" int32_t btk_utf8_chmod(const char* name, int32_t permission) {
  Name w(name);
  return w.ok() ? _wchmod(w.text(), permission) : -1;
}

extern "C" int32_t btk_utf8_mkdir(const char* name) {
  Name w(name);
  return w.ok() ? _wmkdir(w.text()) : -1;
}

extern "C" int32_t btk_utf8_rmdir(const char* name) {
  Name w(name);
  return w.ok() ? _wrmdir(w.text()) : -1;
}

extern "C" int32_t btk_utf8_chdir(const char* name) {
  Name w(name);
  return w.ok() ? _wchdir(w.text()) : -1;
}

extern "C" int32_t btk_utf8_creat(const char* name, int32_t permission) {
  Name w(name);
  return w.ok() ? _wcreat(w.text(), permission) : -1;
}

extern "C" int32_t btk_utf8_unlink(const char* name) {
  Name w(name);
  return w.ok() ? _wunlink(w.text()) : -1;
}

extern "C" int32_t btk_utf8_remove(const char* name) {
  Name w(name);
  return w.ok() ? _wremove(w.text()) : -1;
}

extern "C" int32_t btk_utf8_rename(const char* from, const char* to) {
  // Both names are converted before the call; each holder keeps its own
  // copy.
  Name w_from(from);
  if (!w_from.ok()) return -1;
  Name w_to(to);
  return w_to.ok() ? _wrename(w_from.text(), w_to.text()) : -1;
}

extern "C" int32_t btk_utf8_open(const char* name, int32_t flags, int32_t permission) {
  Name w(name);
  if (!w.ok()) return -1;
  return (flags & _O_CREAT) ? _wopen(w.text(), flags, permission) : _wopen(w.text(), flags);
}

extern "C" int32_t btk_utf8_sopen(const char* name, int32_t flags, int32_t share, int32_t permission) {
  Name w(name);
  if (!w.ok()) return -1;
  return (flags & _O_CREAT) ? _wsopen(w.text(), flags, share, permission) : _wsopen(w.text(), flags, share);
}

extern "C" int32_t btk_utf8_stat64i32(const char* name, struct _stat64i32* status) {
  Name w(name);
  return w.ok() ? _wstat64i32(w.text(), status) : -1;
}

extern "C" int32_t btk_utf8_stat64(const char* name, struct _stat64* status) {
  Name w(name);
  return w.ok() ? _wstat64(w.text(), status) : -1;
}

extern "C" int32_t btk_utf8_utime64(const char* name, struct __utimbuf64* times) {
  Name w(name);
  return w.ok() ? _wutime64(w.text(), times) : -1;
}
