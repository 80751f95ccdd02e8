// The file-system functions of the "Unicode" fill: UTF-8 names converted to
// UTF-16 for the C runtime's wide functions. A name that cannot be converted
// gives the C runtime's failure value without a call and without errno.
#include "emu/crt/crt_io.h"
#include "runtime/text/btk_utf8_args.h"
#include "runtime/text/btk_utf8_rtl.h"

namespace {

using Name = btk_wide_arg<512>;

// The wide function called on the converted name with the other
// arguments; -1 without a call when the name does not convert.
template <auto wide_call, typename... Rest>
int32_t through_wide(const char* name, Rest... rest) {
  Name w(name);
  return w.ok() ? wide_call(w.text(), rest...) : -1;
}

}  // namespace

extern "C" int32_t btk_utf8_access(const char* name, int32_t mode) { return through_wide<_waccess>(name, mode); }

extern "C" int32_t btk_utf8_chmod(const char* name, int32_t permission) {
  return through_wide<_wchmod>(name, permission);
}

extern "C" int32_t btk_utf8_mkdir(const char* name) { return through_wide<_wmkdir>(name); }

extern "C" int32_t btk_utf8_rmdir(const char* name) { return through_wide<_wrmdir>(name); }

extern "C" int32_t btk_utf8_chdir(const char* name) { return through_wide<_wchdir>(name); }

extern "C" int32_t btk_utf8_creat(const char* name, int32_t permission) {
  return through_wide<_wcreat>(name, permission);
}

extern "C" int32_t btk_utf8_unlink(const char* name) { return through_wide<_wunlink>(name); }

extern "C" int32_t btk_utf8_remove(const char* name) { return through_wide<_wremove>(name); }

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
  return through_wide<_wstat64i32>(name, status);
}

extern "C" int32_t btk_utf8_stat64(const char* name, struct _stat64* status) {
  return through_wide<_wstat64>(name, status);
}

extern "C" int32_t btk_utf8_utime64(const char* name, struct __utimbuf64* times) {
  return through_wide<_wutime64>(name, times);
}
