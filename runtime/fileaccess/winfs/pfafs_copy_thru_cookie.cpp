// Copying a C stream into another up to a two-byte cookie.
#include "emu/crt/crt_stdio.h"
#include "runtime/fileaccess/winos/pfafs_stream_object.h"
#include "runtime/fileaccess/winfs/pfafs.h"

extern "C" int32_t pfafs_copy_thru_cookie(pfa* /*h*/, pfa_stream* s, pfa* /*target*/, pfa_stream* t, void* cookie_arg,
                                          void* no_cookie_arg) {
  const auto* cookie = static_cast<const char*>(cookie_arg);
  auto* no_cookie = static_cast<int32_t*>(no_cookie_arg);
  if (no_cookie != nullptr) *no_cookie = 0;
  FILE* from = pfafs_file(s);
  FILE* to = pfafs_file(t);
  if (from == nullptr || to == nullptr || cookie == nullptr) return PFA_E_INVALID_INPUT;
  const int c0 = static_cast<unsigned char>(cookie[0]);
  const int c1 = static_cast<unsigned char>(cookie[1]);
  int b = crt_fgetc(from);
  // b is the byte held back in case it begins the cookie; it is written
  // only once the next byte shows that it does not.
  while (b != EOF) {
    const int d = crt_fgetc(from);
    if (d == EOF || d == 0 || (b == c0 && d == c1)) {
      if (d != EOF) return ferror(to) ? PFA_E_ERROR : PFA_E_NO_ERROR;
      break;
    }
    crt_fputc(b, to);
    b = d;
  }
  if (b != EOF) crt_fputc(b, to);
  if (ferror(to)) return PFA_E_ERROR;
  if (no_cookie != nullptr) *no_cookie = 1;
  return PFA_E_NOT_FOUND;
}
