// Registry names and string data from UTF-16 into the caller's narrow
// buffers. The size is counted before anything is written, so nothing is
// ever written past the caller's buffer.
#include <string.h>

#include <string>

#include "runtime/encoding/os/os_reg_data_internal.h"
#include "runtime/encoding/os/os_results_internal.h"
#include "runtime/encoding/strings/whole_string.h"
#include "runtime/memory/memmgr/memmgr.h"

namespace {

LONG give_string(const char16_t* wide, LPBYTE data, LPDWORD size) {
  char* text = btk_os_utf8_result(wide);
  if (text == nullptr) return ERROR_NOT_ENOUGH_MEMORY;
  const size_t needed = strlen(text) + 1;
  LONG status = ERROR_SUCCESS;
  if (data != nullptr && needed > *size)
    status = ERROR_MORE_DATA;
  else if (data != nullptr)
    memcpy(data, text, needed);
  *size = static_cast<DWORD>(needed);
  memmgr_freemem(text);
  return status;
}

// The UTF-8 length of each string of the list, up to the first that is
// not UTF-16; the strings are found again by walking the list.
LONG give_list(const char16_t* wide, size_t units, LPBYTE data, LPDWORD size) {
  const char16_t* const end = wide + units;
  size_t needed = 1;  // the closing terminator
  for (const char16_t* p = wide; p < end && *p != 0; p += std::char_traits<char16_t>::length(p) + 1) {
    const size_t length = btk_wcstombs_utf8(nullptr, p, 0);
    if (length == static_cast<size_t>(-1)) break;
    needed += length + 1;
  }
  if (data == nullptr || needed <= *size) {
    if (data != nullptr) {
      size_t used = 0;
      for (const char16_t* p = wide; used + 1 < needed; p += std::char_traits<char16_t>::length(p) + 1)
        used += btk_wcstombs_utf8(reinterpret_cast<char*>(data) + used, p, needed - used) + 1;
      data[used] = 0;
    }
    *size = static_cast<DWORD>(needed);
    return ERROR_SUCCESS;
  }
  // Cut: the strings that fit whole with their terminator and room for the
  // closing one.
  const size_t room = *size;
  size_t used = 0;
  for (const char16_t* p = wide; p < end && *p != 0; p += std::char_traits<char16_t>::length(p) + 1) {
    const size_t length = btk_wcstombs_utf8(nullptr, p, 0);
    if (length == static_cast<size_t>(-1) || used + length + 2 > room) break;
    used += btk_wcstombs_utf8(reinterpret_cast<char*>(data) + used, p, length + 1) + 1;
  }
  if (used == 0 && room >= 2) data[used++] = 0;
  if (used < room) data[used] = 0;
  *size = static_cast<DWORD>(needed);
  return ERROR_MORE_DATA;
}

}  // namespace

extern "C" LONG btk_os_reg_give_name(const char16_t* wide, LPSTR buffer, LPDWORD size) {
  char* text = btk_os_utf8_result(wide);
  if (text == nullptr) return ERROR_NOT_ENOUGH_MEMORY;
  const size_t length = strlen(text);
  LONG status = ERROR_MORE_DATA;
  if (length + 1 <= *size) {
    memcpy(buffer, text, length + 1);
    *size = static_cast<DWORD>(length);
    status = ERROR_SUCCESS;
  }
  memmgr_freemem(text);
  return status;
}

extern "C" LONG btk_os_reg_give_text(DWORD type, const char16_t* wide, size_t units, LPBYTE data, LPDWORD size) {
  return type == REG_MULTI_SZ ? give_list(wide, units, data, size) : give_string(wide, data, size);
}
