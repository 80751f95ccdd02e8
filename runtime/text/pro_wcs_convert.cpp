// Narrow/wide conversions into new strings and into a caller's buffer of
// known size.
#include "runtime/memory/memmgr/pool.h"
#include "runtime/text/pro_wstring.h"
#include "runtime/text/pro_wstring_internal.h"

using pro_text::heap_elements;
using pro_text::length_of;

namespace {

// Units for the wide form of a narrow text: one per byte and the
// terminator. Zero when that is more than one block holds.
uint32_t wide_bytes_for(const char* text) {
  const size_t units = strlen(text) + 1;
  return units > MEMMGR_MAX_BLOCK / 2 ? 0 : (uint32_t)(units * 2);
}

// Converts into a block from `get`; on failure hands the block to `drop`.
template <typename Get, typename Drop>
char16_t* widen_into(const char* text, Get get, Drop drop) {
  if (text == nullptr) return nullptr;
  const uint32_t bytes = wide_bytes_for(text);
  if (bytes == 0) return nullptr;
  char16_t* wide = static_cast<char16_t*>(get(bytes));
  if (wide == nullptr) return nullptr;
  if (btk_str_to_wstr_sized(wide, (int32_t)(bytes / 2), text) == nullptr) {
    drop(wide);
    return nullptr;
  }
  return wide;
}

}  // namespace

extern "C" char16_t* pro_mbs_to_new_wcs(const char* text) {
  return widen_into(
      text, [](uint32_t bytes) { return pro_text::heap_getmem(bytes); }, [](void* p) { memmgr_freemem(p); });
}

extern "C" char16_t* pro_mbs_to_wcs_pool(mem_zone* zone, const char* text) {
  if (zone == nullptr) return nullptr;
  // A zone gives nothing back before it is reset: the block stays.
  return widen_into(
      text, [zone](uint32_t bytes) { return mem_zone_getmem(zone, bytes); }, [](void*) {});
}

extern "C" char16_t* pro_mbs_to_wcs_clump(clump* owner, const char* text) {
  return widen_into(
      text, [owner](uint32_t bytes) { return memmgr_getmem_in_clump(owner, bytes); },
      [](void* p) { memmgr_freemem(p); });
}

extern "C" char* pro_wcs_to_new_mbs(const char16_t* text) { return pro_wcs_to_new_mbs_target(text, 0); }

extern "C" char* pro_wcs_to_new_mbs_target(const char16_t* text, int32_t target) {
  if (text == nullptr) return nullptr;
  // Four bytes per unit and the terminator: the room the conversion asks.
  char* narrow = heap_elements<char>(length_of(text) * 4 + 1);
  if (narrow == nullptr) return nullptr;
  if (btk_wstr_to_str_target(narrow, text, target) == nullptr) {
    memmgr_freemem(narrow);
    return nullptr;
  }
  return narrow;
}

extern "C" char16_t* pro_str_to_wstr(char16_t* destination, const char* text) {
  return btk_str_to_wstr(destination, text);
}

extern "C" char* pro_wstr_to_str(char* destination, const char16_t* text) { return btk_wstr_to_str(destination, text); }

extern "C" int32_t pro_wcs_to_mbs_buf(const char16_t* text, char* destination, int32_t size) {
  if (text == nullptr || destination == nullptr || size <= 0) return PRO_WCS_BUF_BAD_ARGUMENT;
  destination[0] = '\0';
  // Room for the whole conversion, on the stack for short texts.
  pro_text::WorkBuffer<char, 4096> work(length_of(text) * 4 + 4);
  if (work.data() == nullptr) return PRO_WCS_BUF_NO_MEMORY;
  if (btk_wstr_to_str_sized(work.data(), (int32_t)work.size(), text) == nullptr) return PRO_WCS_BUF_FAILED;
  const size_t length = strlen(work.data());
  if (length >= (size_t)size) return PRO_WCS_BUF_TOO_SMALL;
  memcpy(destination, work.data(), length + 1);
  return PRO_WCS_BUF_DONE;
}
