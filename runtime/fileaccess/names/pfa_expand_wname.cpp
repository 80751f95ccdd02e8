// Expansion of a wide name: converted to narrow, expanded, converted back.
#include <string.h>

#include "runtime/encoding/strings/btk_conv.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/memory/memmgr/memmgr.h"

namespace {

// Three narrow work buffers, made anew whenever a larger size is asked.
struct Work {
  char* narrow = nullptr;
  char* expanded = nullptr;
  char* home = nullptr;
  int32_t size = 0;
};

bool reserve(Work& w, int32_t size) {
  if (size <= w.size && w.narrow != nullptr) return true;
  memmgr_freemem(w.narrow);
  memmgr_freemem(w.expanded);
  memmgr_freemem(w.home);
  w.narrow = static_cast<char*>(memmgr_getmem(static_cast<uint32_t>(size)));
  w.expanded = static_cast<char*>(memmgr_getmem(static_cast<uint32_t>(size)));
  w.home = static_cast<char*>(memmgr_getmem(static_cast<uint32_t>(size)));
  w.size = w.narrow != nullptr && w.expanded != nullptr && w.home != nullptr ? size : 0;
  return w.size != 0;
}

// A conversion that stops at a character that does not fit whole writes no
// terminator and still counts fewer elements than the capacity: the buffer
// is filled with a non-zero element first and the terminator looked for.
template <class T, class Convert>
bool converted(T* dst, int32_t capacity, Convert convert) {
  for (int32_t i = 0; i < capacity; ++i) dst[i] = 1;
  size_t written = convert();
  return written != static_cast<size_t>(-1) && written < static_cast<size_t>(capacity) && dst[written] == 0;
}

void copy_unchanged(const char16_t* name, char16_t* out, int32_t units) {
  int32_t i = 0;
  for (; i + 1 < units && name[i] != 0; ++i) out[i] = name[i];
  out[i] = 0;
}

}  // namespace

extern "C" int32_t pfa_expand_wname(const char16_t* name, char16_t* out, int32_t size) {
  const int32_t units = size / static_cast<int32_t>(sizeof(char16_t));
  if (name == nullptr || out == nullptr || units <= 0) return 0;
  static Work work;
  bool ok =
      reserve(work, size) &&
      converted(work.narrow, size, [&] { return btk_wcstombs_native(work.narrow, name, static_cast<size_t>(size)); }) &&
      pfa_expand_env_vars(work.narrow, work.expanded, size) == 1 &&
      pfa_expand_home(work.expanded, work.home, size) == 1 &&
      converted(out, units, [&] { return btk_mbstowcs_native(out, work.home, static_cast<size_t>(units)); });
  if (!ok) copy_unchanged(name, out, units);
  return ok ? 1 : 0;
}
