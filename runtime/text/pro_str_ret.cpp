// Conversions into process-wide buffers that callers use for a moment: the
// narrow buffer of str_ret and the four rotating wide buffers.
#include "runtime/text/pro_wstring.h"
#include "runtime/text/pro_wstring_internal.h"

using pro_text::heap_elements;
using pro_text::length_of;

namespace {

constexpr size_t kStrLen = STR_LEN;

// The narrow buffer, grown to whatever text comes; never released.
char* g_ret_buffer = nullptr;
size_t g_ret_capacity = 0;

struct TmpSlot {
  char16_t* buffer;
  size_t capacity;  // units
};
TmpSlot g_tmp_slots[4];
int32_t g_tmp_index = -1;

}  // namespace

extern "C" char* str_ret(const char16_t* text) {
  if (text == nullptr) return nullptr;
  // Room for four bytes per unit: at least what a text of STR_LEN units
  // needs, so that the usual texts never reallocate.
  const size_t length = length_of(text);
  const size_t needed = (length > kStrLen ? length : kStrLen) * 4 + 1;
  if (needed > g_ret_capacity) {
    char* bigger = heap_elements<char>(needed);
    if (bigger == nullptr) return nullptr;
    memmgr_freemem(g_ret_buffer);
    g_ret_buffer = bigger;
    g_ret_capacity = needed;
  }
  g_ret_buffer[0] = '\0';
  btk_wstr_to_str_sized(g_ret_buffer, (int32_t)g_ret_capacity, text);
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
