// String xarrays: pointer xarrays that own heap copies of narrow or wide
// strings. Copies are made before anything is freed, so a source that is the
// destination itself comes through whole, and a copy that runs out of memory
// leaves the destination as it was.
#include <string.h>

#include "binding/startup/report/tk_dbg.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/ptrarray/ptrarray.h"
#include "runtime/memory/xarray/xarray_access.h"

// The growth step of the string xarrays that the copies make.
#define STRING_XAR_STEP 2

namespace {

size_t wide_length(const char16_t* text) {
  size_t n = 0;
  while (text[n] != 0) n++;
  return n;
}

// A heap copy of bytes; null when memory runs out or the text is too long
// for one block.
void* copy_bytes(const void* text, size_t bytes) {
  if (bytes > MEMMGR_MAX_BLOCK) return nullptr;
  void* copy = memmgr_getmem((uint32_t)bytes);
  if (copy != nullptr) memcpy(copy, text, bytes);
  return copy;
}

char* copy_narrow(const char* text) { return static_cast<char*>(copy_bytes(text, strlen(text) + 1)); }

char16_t* copy_wide(const char16_t* text) {
  return static_cast<char16_t*>(copy_bytes(text, (wide_length(text) + 1) * sizeof(char16_t)));
}

enum class width { narrow, wide };

void* copy_string(const void* text, width w) {
  if (text == nullptr) return nullptr;
  if (w == width::narrow) return copy_narrow(static_cast<const char*>(text));
  return copy_wide(static_cast<const char16_t*>(text));
}

// A new string xarray of copies of the n strings (null stays null); null
// when memory runs out, with nothing left behind.
void** copy_list(const void* const* strings, int32_t n, int32_t step, width w) {
  void** made = static_cast<void**>(xar_alloc_global(n, sizeof(void*), step));
  if (made == nullptr) return nullptr;
  for (int32_t i = 0; i < n; i++) {
    if (strings[i] == nullptr) continue;
    made[i] = copy_string(strings[i], w);
    if (made[i] == nullptr) {
      xar_free_strings_plain(&made);
      return nullptr;
    }
  }
  return made;
}

// Replaces the destination's strings with copies of the n strings.
void* replace_list(const void* const* strings, int32_t n, void* destination, width w) {
  if (destination == nullptr || n < 0 || (n > 0 && strings == nullptr)) {
    dbg_err_crash_fmt("xar_copy_strings", "invalid call");
    return nullptr;
  }
  void** made = copy_list(strings, n, STRING_XAR_STEP, w);
  if (made == nullptr) return nullptr;
  xar_free_strings_plain(destination);
  xar_store(destination, made);
  return made;
}

}  // namespace

extern "C" void xar_free_strings(void* set) {
  void** items = reinterpret_cast<void**>(xar_load(set));
  int32_t n = xar_count(set);
  for (int32_t i = 0; i < n; i++) memmgr_freemem_and_null(&items[i]);
  xar_free(set);
}

extern "C" void xar_free_strings_plain(void* set) {
  void** items = reinterpret_cast<void**>(xar_load(set));
  int32_t n = xar_count(set);
  for (int32_t i = 0; i < n; i++) memmgr_freemem(items[i]);
  xar_free(set);
}

extern "C" void* xar_copy_wstrings_range(const void* set, void* out, int32_t step, int32_t first, int32_t last) {
  if (out == nullptr) return nullptr;
  xar_store(out, nullptr);
  const void* const* items = reinterpret_cast<const void* const*>(xar_load(set));
  int32_t count = xar_count(set);
  if (first < 0) first = 0;
  if (last > count - 1) last = count - 1;
  if (first > last) return nullptr;
  void** made = copy_list(items + first, last - first + 1, step, width::wide);
  xar_store(out, made);
  return made;
}

extern "C" void* xar_copy_wstrings(const void* set, void* out, int32_t step) {
  return xar_copy_wstrings_range(set, out, step, 0, xar_count(set) - 1);
}

extern "C" int32_t xar_append_wstring(void* set, const char16_t* text, int32_t copy) {
  if (set == nullptr || text == nullptr) return 0;
  void* item = copy == 1 ? copy_wide(text) : const_cast<char16_t*>(text);
  if (item == nullptr) return 0;
  if (xar_alloc_or_append(set, 1, sizeof(void*), 1, &item) == nullptr) {
    if (item != text) memmgr_freemem(item);
    return 0;
  }
  return 1;
}

extern "C" int32_t resize_string_xarray(void* set, int32_t n) {
  if (set == nullptr || n < 0) {
    dbg_err_crash_fmt("resize_string_xarray", "invalid call");
    return 0;
  }
  if (xar_load(set) == nullptr) {
    if (n == 0) return 1;
    void* made = xar_alloc_global(n, sizeof(void*), STRING_XAR_STEP);
    if (made == nullptr) return 0;
    xar_store(set, made);
    return 1;
  }
  void** items = reinterpret_cast<void**>(xar_load(set));
  int32_t count = xar_count(set);
  for (int32_t i = n; i < count; i++) memmgr_freemem_and_null(&items[i]);
  xar_resize(set, n);
  return xar_count(set) == n;
}

extern "C" void* xar_copy_strings_from_xarray(const void* source, void* destination) {
  const void* const* items = reinterpret_cast<const void* const*>(xar_load(source));
  return replace_list(items, xar_count(source), destination, width::narrow);
}

extern "C" void* xar_copy_strings(const char* const* strings, int32_t n, void* destination) {
  return replace_list(reinterpret_cast<const void* const*>(strings), n, destination, width::narrow);
}

extern "C" void* xar_copy_wstrings_from_array(const char16_t* const* strings, int32_t n, void* destination) {
  return replace_list(reinterpret_cast<const void* const*>(strings), n, destination, width::wide);
}
