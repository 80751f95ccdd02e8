// _getcwd and _getdcwd of the "Unicode" fill.
#include <errno.h>
#include <stdlib.h>
#include <string.h>

#include "emu/crt/crt_errno.h"
#include "emu/crt/crt_io.h"
#include "runtime/encoding/strings/btk_conv.h"
#include "runtime/memory/memmgr/memmgr_malloc.h"
#include "runtime/platform/baselib/btk_malloc.h"
#include "runtime/text/btk_utf8_rtl.h"

namespace {

// The wide directory (malloc'd by the C runtime) into the caller's buffer,
// or into a new malloc block when the buffer is null.
char* deliver(char16_t* wide, char* buffer, int32_t size) {
  if (wide == nullptr) {
    if (buffer != nullptr && size > 0) buffer[0] = '\0';
    return nullptr;
  }
  // Converted with size bytes of room (more when that is too little, to
  // tell a long text from a bad one).
  int32_t room = size > 0 ? size : 0;
  char small[512];
  char* text =
      room <= static_cast<int32_t>(sizeof small) ? small : static_cast<char*>(btk_malloc(static_cast<size_t>(room)));
  int32_t length = 0;
  int32_t status = text != nullptr ? btk_utf16_to_utf8_str(text, room, &length, wide, -1) : BTK_CONV_NO_MEMORY;
  char* heap = nullptr;
  if (status == BTK_CONV_FULL) {
    status = btk_wcs_to_mbs_alloc(&heap, &length, wide, -1);
    if (text != small) btk_free(text);
    text = heap;
  }
  free(wide);
  char* result = nullptr;
  if (status != 0) {
    if (buffer != nullptr && size > 0) buffer[0] = '\0';
    errno = CRT_EILSEQ;
  } else if (length >= size) {
    errno = CRT_ERANGE;
  } else {
    result = buffer != nullptr ? buffer : static_cast<char*>(malloc(static_cast<size_t>(length) + 1));
    if (result == nullptr)
      errno = CRT_ENOMEM;
    else
      memcpy(result, text, static_cast<size_t>(length) + 1);
  }
  if (heap != nullptr)
    memmgr_free(heap);
  else if (text != small)
    btk_free(text);
  return result;
}

}  // namespace

extern "C" char* btk_utf8_getcwd(char* buffer, int32_t size) { return deliver(_wgetcwd(nullptr, 0), buffer, size); }

extern "C" char* btk_utf8_getdcwd(int32_t drive, char* buffer, int32_t size) {
  return deliver(_wgetdcwd(drive, nullptr, 0), buffer, size);
}
