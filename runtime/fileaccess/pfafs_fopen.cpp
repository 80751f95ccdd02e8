// pfafs_fopen_and_invalidate: the open that console redirection and the
// file utilities use for plain names.
#include "runtime/fileaccess/pfafs_stream.h"

#include "basictk/baselib/srcrtl/btk_port.h"

extern "C" FILE* pfafs_fopen_and_invalidate(const char* name, const char* mode) {
  if (name == nullptr || mode == nullptr) return nullptr;
  return btk_fopen(name, mode);
}
