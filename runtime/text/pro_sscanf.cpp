// Scanning narrow and wide text with the scanf engine.
#include <stdarg.h>
#include <string.h>

#include "basictk/baselib/srcrtl/btkscanf.h"
#include "runtime/encoding/strings/btk_conv.h"
#include "runtime/memory/xarray/xarray.h"
#include "runtime/text/pro_format.h"
#include "runtime/text/pro_wstring.h"

namespace {

// The whole text is the window: nothing to refill, nothing to take back.
int32_t text_unget(int32_t, btk_scan_source*) { return -1; }
int32_t text_refill(btk_scan_source*) { return -1; }
const btk_sink_ops kTextSource = {nullptr, nullptr, text_unget, text_refill};

// The narrowed text of pro_swscanf; process-wide, never freed.
char* g_scan_buffer = nullptr;

}  // namespace

// The other scans of narrow text in this file end here. A null text or format gives -1, and a
// caller that passed count then finds 0 in it instead of a stale value.
extern "C" int32_t pro_vsscanf_count(const char* text, int32_t* count, const char* format, va_list args) {
  if (text == nullptr || format == nullptr) {
    if (count != nullptr) *count = 0;
    return -1;
  }
  char* start = const_cast<char*>(text);
  // The last pointer is the address of the terminator, so the window holds strlen(text) bytes:
  // "42" gives the engine two bytes.
  btk_scan_source source = {nullptr, start, start, start + strlen(text)};
  return btk_scan_engine(&source, &kTextSource, format, args, count);
}

extern "C" int32_t pro_vsscanf(const char* text, const char* format, va_list args) {
  return pro_vsscanf_count(text, nullptr, format, args);
}

extern "C" int32_t pro_sscanf(const char* text, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int32_t result = pro_vsscanf(text, format, args);
  va_end(args);
  return result;
}

extern "C" int32_t pro_swscanf(const char16_t* text, const char* format, ...) {
  if (text == nullptr) return -1;
  size_t units = pro_wcslen(text);
  // Dividing instead of multiplying keeps the test itself from overflowing; a length that passes
  // has 4 * units + 1 within the array's largest count.
  if (units > (size_t)(xar_max_count(1) - 1) / 4) return -1;
  // Four bytes are reserved for each unit plus the terminator, so 3 units ask for 13. The buffer
  // is shared by all calls, so two calls must not overlap.
  xar_alloc_or_resize(&g_scan_buffer, (int32_t)(4 * units + 1), 1, 1);
  // Success is read from the array itself: it must exist and hold at least the count asked for.
  if (g_scan_buffer == nullptr || xar_count(&g_scan_buffer) < (int32_t)(4 * units + 1)) return -1;
  // After a failed conversion the scan runs over an empty text, not over what an earlier call left
  // in the buffer.
  if (btk_wstr_to_str_sized(g_scan_buffer, xar_count(&g_scan_buffer), text) == nullptr) g_scan_buffer[0] = '\0';
  va_list args;
  va_start(args, format);
  int32_t result = pro_vsscanf(g_scan_buffer, format, args);
  va_end(args);
  return result;
}
