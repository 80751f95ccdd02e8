// _findfirst64i32 and _findfirst64 of the "Unicode" fill.
#include <string.h>

#include "emu/crt/crt_io.h"
#include "runtime/text/btk_utf8_args.h"
#include "runtime/text/btk_utf8_rtl.h"

namespace {

// Copies the wide record into the narrow one; false when the name cannot be
// converted.
template <typename Narrow, typename Wide>
bool copy_record(Narrow* out, const Wide& in) {
  btk_utf8_result<260> name(in.name);
  if (!name.ok()) return false;
  out->attrib = in.attrib;
  out->time_create = in.time_create;
  out->time_access = in.time_access;
  out->time_write = in.time_write;
  out->size = in.size;
  size_t n = static_cast<size_t>(name.length());
  if (n > sizeof out->name - 1) n = sizeof out->name - 1;
  memcpy(out->name, name.text(), n);
  out->name[n] = '\0';
  return true;
}

template <typename Narrow, typename Wide, typename First>
intptr_t find_first(const char* pattern, Narrow* found, First first) {
  btk_wide_arg<260> w(pattern);
  if (!w.ok()) return -1;
  Wide wide;
  intptr_t handle = first(w.text(), &wide);
  if (handle == -1) return -1;
  if (!copy_record(found, wide)) {
    // The handle is of no use to a caller that is told of a failure.
    _findclose(handle);
    return -1;
  }
  return handle;
}

}  // namespace

extern "C" intptr_t btk_utf8_findfirst64i32(const char* pattern, struct _finddata64i32_t* found) {
  return find_first<_finddata64i32_t, _wfinddata64i32_t>(pattern, found, _wfindfirst64i32);
}

extern "C" intptr_t btk_utf8_findfirst64(const char* pattern, struct __finddata64_t* found) {
  return find_first<__finddata64_t, _wfinddata64_t>(pattern, found, _wfindfirst64);
}
