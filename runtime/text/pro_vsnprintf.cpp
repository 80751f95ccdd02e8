// pro_vsnprintf and pro_snprintf: pro_vsprintf for a caller buffer of known
// size. The text is built in the ring as pro_vsprintf builds it, and at most
// size - 1 bytes of it and a NUL reach the destination, in either running
// mode, so that no format or argument can write past the caller's buffer.
#include <stdarg.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "basictk/baselib/srcrtl/btkoldprintf.h"
#include "basictk/baselib/srcrtl/btkvsprintf.h"
#include "runtime/text/pro_format.h"
#include "runtime/text/pro_format_internal.h"

extern "C" char* pro_vsnprintf(char* destination, int32_t size, const char* format, va_list args) {
  if (destination == nullptr) return pro_vsprintf(nullptr, format, args);
  if (size <= 0) return nullptr;
  if (btk_is_unicode_mode()) return btk_vsprintf_ring(destination, size, format, args);
  // The older formatter cuts its text at the index it is given and copies
  // the cut text with its NUL: size - 1 leaves room for the NUL.
  return btk_old_vsprintf(destination, size - 1, format, &pro_legacy_callbacks, args);
}

extern "C" char* pro_snprintf(char* destination, int32_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  char* text = pro_vsnprintf(destination, size, format, args);
  va_end(args);
  return text;
}
