// Temporaries of the wrappers: wide copies of arguments, result buffers
// and UTF-8 copies of results, all on the memory manager.
#include <errno.h>
#include <string.h>

#include <string>

#include "emu/crt/crt_errno.h"
#include "emu/win32/core/lasterror.h"
#include "runtime/encoding/os/os_results_internal.h"
#include "runtime/encoding/os/os_wide_args_internal.h"
#include "runtime/encoding/strings/conv_dispatch.h"
#include "runtime/memory/memmgr/memmgr.h"

extern "C" char* btk_os_utf8_result(const char16_t* wide) {
  char* text = btk_wstr_dup_utf8(wide);
  // Out of memory the conversion gives null or an empty string, and
  // neither may stand for the result.
  if (text == nullptr || errno == CRT_ENOMEM) {
    memmgr_freemem(text);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return text;
}

void* btk_os_getmem(uint64_t bytes, bool* failed) {
  *failed = false;
  if (bytes == 0) return nullptr;
  // Beyond what one block can hold is out of memory too.
  void* block = bytes <= MEMMGR_MAX_BLOCK ? memmgr_getmem(static_cast<uint32_t>(bytes)) : nullptr;
  *failed = block == nullptr;
  return block;
}

void btk_os_freemem(void* block) { memmgr_freemem(block); }

BtkOsWideArgs::~BtkOsWideArgs() {
  for (int i = 0; i < count_; ++i) memmgr_freemem(copies_[i]);
}

char16_t* BtkOsWideArgs::keep(char16_t* copy) {
  if (copy == nullptr) return nullptr;
  if (count_ == kMost) {  // more arguments than any wrapper has
    memmgr_freemem(copy);
    ok_ = false;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return copies_[count_++] = copy;
}

char16_t* BtkOsWideArgs::add(const char* narrow) {
  char16_t* copy = nullptr;
  if (!btk_os_wide_arg(narrow, &copy)) ok_ = false;
  return keep(copy);
}

char16_t* BtkOsWideArgs::add_list(const char* list) {
  if (list == nullptr) return nullptr;
  // Each string's units and terminator, then the closing one; the wide
  // form of a string has at most as many units as it has bytes.
  size_t bytes = 0;
  while (list[bytes] != '\0') bytes += strlen(list + bytes) + 1;
  bool failed = false;
  char16_t* joined = static_cast<char16_t*>(btk_os_getmem((bytes + 1) * sizeof(char16_t), &failed));
  if (joined == nullptr) {
    ok_ = false;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  size_t used = 0;
  for (const char* s = list; *s != '\0'; s += strlen(s) + 1) {
    char16_t* wide = nullptr;
    if (!btk_os_wide_arg(s, &wide)) {
      memmgr_freemem(joined);
      ok_ = false;
      return nullptr;
    }
    const size_t units = std::char_traits<char16_t>::length(wide);
    memcpy(joined + used, wide, (units + 1) * sizeof(char16_t));
    used += units + 1;
    memmgr_freemem(wide);
  }
  joined[used] = 0;
  return keep(joined);
}

void BtkOsWideArgs::wipe(char16_t* copy) {
  if (copy != nullptr) explicit_bzero(copy, std::char_traits<char16_t>::length(copy) * sizeof(char16_t));
}
