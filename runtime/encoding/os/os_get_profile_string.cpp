// GetProfileString by running mode. In "Unicode" mode the wide call fills
// a buffer of the caller's size in units (cut by it to size - 1 units),
// and the value is handed over as UTF-8 when it fits whole. A list of
// names (a null section or key) is read whole, into a buffer that grows
// until the wide call no longer cuts it, and handed over name by name.
#include <string.h>

#include <string>

#include "runtime/encoding/language/running_mode.h"
#include "runtime/encoding/os/os_results_internal.h"
#include "runtime/encoding/os/os_wrappers.h"
#include "runtime/encoding/utf/utf_primitives.h"
#include "runtime/memory/memmgr/memmgr.h"

namespace {

// The first wide buffer of a list, and the largest.
constexpr uint64_t kListStart = 256;
constexpr uint64_t kListMost = 1u << 24;

// One value: its length when it fits with its terminator, else the size
// it needs and the buffer untouched.
DWORD give_value(const char16_t* wide, LPSTR buffer, DWORD size) {
  char* text = btk_os_utf8_result(wide);
  if (text == nullptr) return 0;
  const size_t length = strlen(text);
  if (length + 1 <= size) memcpy(buffer, text, length + 1);
  memmgr_freemem(text);
  return static_cast<DWORD>(length + 1 <= size ? length : length + 1);
}

// A list of names (wide: units units with the names' terminators): each
// name and its terminator, one more after the last. A list that does not
// fit is cut in a name, at a character, and ends with two terminators; the
// result is then size - 2, as the narrow call's.
DWORD give_list(const char16_t* wide, size_t units, LPSTR buffer, DWORD size) {
  if (size < 2) {
    buffer[0] = '\0';
    return 0;
  }
  size_t used = 0;
  for (const char16_t* p = wide; p < wide + units && *p != 0; p += std::char_traits<char16_t>::length(p) + 1) {
    char* name = btk_os_utf8_result(p);
    if (name == nullptr) return 0;
    const size_t length = strlen(name);
    const bool whole = used + length + 2 <= size;
    // After a name that ends one byte before the end, nothing of this one fits.
    const size_t room = used + 2 <= size ? size - 2 - used : 0;
    const size_t n = whole ? length : btk_utf8_fit(name, length, room);
    memcpy(buffer + used, name, n);
    memmgr_freemem(name);
    if (!whole) {
      memset(buffer + used + n, 0, size - used - n);
      return size - 2;
    }
    used += n;
    buffer[used++] = '\0';
  }
  buffer[used] = '\0';
  if (used == 0) buffer[1] = '\0';
  return static_cast<DWORD>(used);
}

}  // namespace

extern "C" DWORD btk_GetProfileString(LPCSTR section, LPCSTR key, LPCSTR default_value, LPSTR buffer, DWORD size) {
  if (btk_running_mode_is_legacy()) return GetProfileStringA(section, key, default_value, buffer, size);
  if (buffer == nullptr || size == 0) return 0;
  BtkOsWideArgs args;
  char16_t* wide_section = args.add(section);
  char16_t* wide_key = args.add(key);
  char16_t* wide_default = args.add(default_value);
  const bool list = section == nullptr || key == nullptr;
  // A list is read whole: its UTF-8 may fit the caller's bytes where its
  // units would not, and a list the wide call cut reads as complete.
  uint64_t capacity = list && size < kListStart ? kListStart : size;
  BtkOsBuffer<char16_t> wide(capacity);
  if (!args.ok() || wide.failed()) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  DWORD units = GetProfileStringW(wide_section, wide_key, wide_default, wide.get(), static_cast<DWORD>(capacity));
  while (list && units + 2 >= capacity && capacity < kListMost) {
    capacity *= 2;
    wide.resize(capacity);
    if (wide.failed()) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return 0;
    }
    units = GetProfileStringW(wide_section, wide_key, wide_default, wide.get(), static_cast<DWORD>(capacity));
  }
  return list ? give_list(wide.get(), units, buffer, size) : give_value(wide.get(), buffer, size);
}
