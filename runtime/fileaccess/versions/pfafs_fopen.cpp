// pfafs_fopen_and_invalidate: the open that the file utilities use for
// plain names.
#include "basictk/baselib/srcrtl/btk_port.h"
#include "runtime/fileaccess/listing/pfa_dir_cache.h"
#include "runtime/fileaccess/winos/pfafs_stream.h"
#include "runtime/fileaccess/versions/pfa_version.h"

namespace {

// Raised around the cache drop: the cache's own trace output may lead back
// into this open, which then drops nothing.
int g_nesting = 0;

bool reads(const char* mode) { return mode[0] == 'r' || mode[0] == 'R'; }

}  // namespace

extern "C" FILE* pfafs_fopen_and_invalidate(const char* name, const char* mode) {
  if (name == nullptr || mode == nullptr) return nullptr;
  FILE* f = btk_fopen(name, mode);
  if (!reads(mode) && g_nesting == 0) {
    ++g_nesting;
    pfa_dir_cache_uncache_dir(name);
    --g_nesting;
  }
  return f;
}
