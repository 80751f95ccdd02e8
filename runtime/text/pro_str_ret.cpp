// Conversions into process-wide buffers that callers use for a moment: the
// narrow buffer of str_ret and the four rotating wide buffers.
#include "binding/startup/report/tk_msg.h"
#include "runtime/text/pro_wstring.h"
#include "runtime/text/pro_wstring_internal.h"

using pro_text::heap_elements;
using pro_text::length_of;

namespace {

constexpr size_t kStrLen = STR_LEN;

// The narrow buffer: four bytes for each of STR_LEN units and the
// terminator. A longer text is reported and cut to what fits.
char g_ret_buffer[kStrLen * 4 + 1];

struct TmpSlot {
  char16_t* buffer;
  size_t capacity;  // units
};
TmpSlot g_tmp_slots[4];
int32_t g_tmp_index = -1;

}  // namespace

extern "C" char* str_ret(const char16_t* text) {
  if (text == nullptr) return nullptr;
  if (length_of(text) > kStrLen) msg_report_fatal("str_ret", "string \"%ws\" is longer than STR_LEN", text);
  g_ret_buffer[0] = '\0';
  btk_wstr_to_str_sized(g_ret_buffer, (int32_t)sizeof g_ret_buffer, text);
  return g_ret_buffer;
}

extern "C" char16_t* pro_str_to_wstr_tmp(const char* text) {
  if (text == nullptr) return nullptr;
  g_tmp_index = (g_tmp_index + 1) % 4;
  TmpSlot& slot = g_tmp_slots[g_tmp_index];
  const size_t needed = strlen(text) + 1;
  if (slot.capacity < needed) {
    const size_t capacity = needed > kStrLen ? needed : kStrLen;
    // The new buffer first, so that a failed allocation keeps the old one.
    char16_t* bigger = heap_elements<char16_t>(capacity);
    if (bigger == nullptr) return nullptr;
    memmgr_freemem(slot.buffer);
    slot.buffer = bigger;
    slot.capacity = capacity;
  }
  slot.buffer[0] = 0;
  btk_str_to_wstr_sized(slot.buffer, (int32_t)slot.capacity, text);
  return slot.buffer;
}
