// Least form of the directory-listing cache: it keeps no listing yet, so
// it knows no directory, takes no offer and has nothing to drop.
#include "runtime/fileaccess/pfa_dir_cache.h"

extern "C" int32_t pfa_dir_from_cache(const char* /*dir*/, pfa** lent, int32_t* index, int32_t /*giving_back*/,
                                      pfa* /*asker*/, int32_t /*drop*/) {
  if (lent != nullptr) *lent = nullptr;
  if (index != nullptr) *index = -1;
  return 0;
}

extern "C" void pfa_add_dir_to_cache(const char* /*dir*/, pfa* /*h*/, int32_t /*open_result*/) {}

extern "C" void pfa_dir_cache_uncache_dir(const char* /*name*/) {}

// The write-test answer is kept with a cached listing: none is cached yet.
extern "C" int32_t pfa_dir_cache_set_writable(const char* /*dir*/, int32_t /*answer*/) { return 0; }

extern "C" int32_t pfa_dir_cache_get_writable(const char* /*dir*/) { return -1; }
