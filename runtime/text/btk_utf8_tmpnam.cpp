// tmpnam, _tempnam and strftime of the "Unicode" fill.
#include <errno.h>
#include <stdlib.h>
#include <string.h>

#include "emu/crt/crt_errno.h"
#include "emu/crt/crt_time.h"
#include "emu/crt/crt_tmp.h"
#include "emu/win32/core/kernel.h"
#include "runtime/encoding/strings/btk_conv.h"
#include "runtime/encoding/language/unicode_state.h"
#include "runtime/memory/memmgr/memmgr_malloc.h"
#include "runtime/platform/baselib/btk_malloc.h"
#include "runtime/text/btk_utf8_args.h"
#include "runtime/text/btk_utf8_rtl.h"

namespace {

// The calling thread's last name of tmpnam without a buffer: in the
// encoding start-up's thread slot when it has one.
thread_local char* t_last_tmpnam;

// The name of the thread that ends the process (or unloads the module).
void free_last_tmpnam(void) {
  // Reaches only the copy of the thread that runs the exit handlers, since the variable is
  // thread-local.
  memmgr_free(t_last_tmpnam);
  t_last_tmpnam = nullptr;
}

// Stores the new name and hands the previous one, possibly null, to the caller, who must free it.
char* swap_last_tmpnam(char* name) {
  uint32_t* slot = btk_unicode_state.tls_slot;
  char* old;
  if (slot != nullptr) {
    old = static_cast<char*>(TlsGetValue(*slot));
    TlsSetValue(*slot, name);
  } else {
    static bool registered = false;
    // The flag is set only when atexit reports success with 0, so a failed registration is tried
    // again on the next call.
    if (!registered) registered = atexit(free_last_tmpnam) == 0;
    old = t_last_tmpnam;
    t_last_tmpnam = name;
  }
  return old;
}

}  // namespace

extern "C" char* btk_utf8_tmpnam(char* buffer) {
  if (buffer != nullptr) {
    char16_t wide[CRT_L_TMPNAM];
    if (_wtmpnam(wide) == nullptr) return nullptr;
    int32_t status = btk_utf16_to_utf8_str(buffer, CRT_L_TMPNAM, nullptr, wide, -1);
    if (status != 0) {
      errno = status == BTK_CONV_FULL ? CRT_E2BIG : CRT_EILSEQ;
      return nullptr;
    }
    return buffer;
  }
  // Without a buffer the C runtime returns its own storage, so the name is converted into a
  // separate block that this module owns.
  const char16_t* wide = _wtmpnam(nullptr);
  if (wide == nullptr) return nullptr;
  char* name = nullptr;
  int32_t status = btk_wcs_to_mbs_alloc(&name, nullptr, wide, -1);
  if (status != 0) {
    memmgr_free(name);
    errno = status == BTK_CONV_NO_MEMORY ? CRT_ENOMEM : CRT_EILSEQ;
    return nullptr;
  }
  // The new name is in place before the old one is freed. A pointer returned earlier on this
  // thread is invalid from here on.
  memmgr_free(swap_last_tmpnam(name));
  return name;
}

extern "C" char* btk_utf8_tempnam(const char* directory, const char* prefix) {
  char16_t* wide = nullptr;
  {
    btk_wide_arg<64> w_dir(directory);
    btk_wide_arg<64> w_prefix(prefix);
    if (!w_dir.ok() || !w_prefix.ok()) {
      errno = CRT_EILSEQ;
      return nullptr;
    }
    // The result is a separate block, still needed after the converted arguments go out of scope,
    // and is released with free below.
    wide = crt_wtempnam_in(w_dir.text(), w_prefix.text());
  }
  if (wide == nullptr) return nullptr;
  int32_t length = 0;
  char* result = nullptr;
  // The first pass has no buffer and only measures; the second writes into a block one byte
  // larger, for the terminator. The block comes from malloc because the caller releases it with
  // free.
  if (btk_utf16_to_utf8_str(nullptr, 0, &length, wide, -1) != 0) {
    errno = CRT_EILSEQ;
  } else if ((result = static_cast<char*>(malloc(static_cast<size_t>(length) + 1))) == nullptr) {
    errno = CRT_ENOMEM;
  } else {
    btk_utf16_to_utf8_str(result, length + 1, nullptr, wide, -1);
  }
  free(wide);
  return result;
}

extern "C" size_t btk_utf8_strftime(char* buffer, size_t size, const char* format, const struct tm* time) {
  if (buffer == nullptr || size == 0) return 0;
  // Makes the buffer an empty string first, so each later failure leaves a terminated text and a
  // result of 0.
  buffer[0] = '\0';
  if (format == nullptr || size > 0x7FFFFFFE) return 0;
  // The format in a buffer of the caller's size, or a new one.
  char16_t* wide_format = nullptr;
  int32_t status = btk_mbs_to_wcs_alloc(&wide_format, nullptr, format, -1);
  char16_t* wide = status == 0 ? static_cast<char16_t*>(btk_malloc(size * sizeof(char16_t))) : nullptr;
  // wcsftime gives 0 when the text does not fit in size units, which then counts as no output.
  size_t units = wide != nullptr ? crt_wcsftime(wide, size, wide_format, time) : 0;
  memmgr_free(wide_format);
  size_t copied = 0;
  if (units > 0) {
    btk_utf8_result<256> text(wide);
    if (text.ok()) {
      copied = static_cast<size_t>(text.length());
      // The wide text was limited in units, but UTF-8 may need more bytes. With size 4, three
      // units of two bytes each make 6 bytes, cut to 3; the cut counts bytes, not characters.
      if (copied > size - 1) copied = size - 1;
      memcpy(buffer, text.text(), copied);
      // At least one byte remains after the cut, so this fill also writes the terminator.
      memset(buffer + copied, 0, size - copied);
    }
  }
  btk_free(wide);
  return copied;
}
