// pro_vsprintf and pro_sprintf: the printf engines' ring in "Unicode" mode,
// the older formatter in "Legacy" mode with the callbacks it needs for
// wide strings, precisions, paths and narrow characters.
#include <stdarg.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "basictk/baselib/srcrtl/btkoldprintf.h"
#include "basictk/baselib/srcrtl/btkvsprintf.h"
#include "runtime/encoding/strings/btk_conv.h"
#include "runtime/text/pro_format.h"
#include "runtime/text/pro_format_internal.h"
#include "runtime/text/pro_strutil.h"

namespace {

// The narrow form of a wide string argument in the session's encoding,
// within the size bytes of the destination. A text that cannot be converted
// or does not fit prints as an empty piece.
void wide_to_narrow(char* destination, const char16_t* text, int32_t size) {
  if (btk_wstr_to_str_sized(destination, size, text) == nullptr && size > 0) destination[0] = '\0';
}

// Paths print with '\' separators, for %pd and %pf alike.
void path_separators(char* text, int32_t directory) {
  pro_convert_separators(text, PRO_SEPARATORS_BACKSLASH, directory);
}

int32_t char_length(const char* p, int32_t max) { return btk_mb_char_len((unsigned char)*p); }

}  // namespace

const btk_old_callbacks pro_legacy_callbacks = {wide_to_narrow, btk_old_cut_precision, path_separators, char_length};

extern "C" char* pro_vsprintf(char* destination, const char* format, va_list args) {
  if (btk_is_unicode_mode()) return btk_vsprintf_ring(destination, -1, format, args);
  return btk_old_vsprintf(destination, -1, format, &pro_legacy_callbacks, args);
}

extern "C" char* pro_sprintf(char* destination, const char* format, ...) {
  va_list args;
  va_start(args, format);
  char* text = pro_vsprintf(destination, format, args);
  va_end(args);
  return text;
}
