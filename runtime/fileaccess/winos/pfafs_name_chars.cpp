// Character and word tests of the Windows location: name characters, drive
// letters and version numbers.
#include "basictk/baselib/srcrtl/btk_port.h"
#include "runtime/fileaccess/winos/pfafs_os.h"

namespace {

// Taking int32_t lets wide and narrow callers share the ranges without cutting a wide character
// down to a byte.
bool ascii_name_char(int32_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

}  // namespace

extern "C" int32_t pfafs_is_name_char(char16_t c) { return ascii_name_char(c) ? 1 : 0; }

extern "C" int32_t pfafs_is_name_char_narrow(char c) { return ascii_name_char(static_cast<unsigned char>(c)) ? 1 : 0; }

// Numbers start at 1, so 'C' and 'c' both give 3.
extern "C" int32_t pfafs_drive_number(int32_t c) {
  if (c >= 'A' && c <= 'Z') return c - 'A' + 1;
  if (c >= 'a' && c <= 'z') return c - 'a' + 1;
  return -1;
}

extern "C" int32_t pfafs_is_version_number(const char16_t* text) {
  if (text == nullptr) return 0;
  const char16_t* p = text;
  // Only one leading sign is skipped: "+12" passes, "1-2" fails, and a lone "-" passes because the
  // loop then meets no character.
  if (*p == u'+' || *p == u'-') ++p;
  for (; *p != 0; ++p)
    if (!btk_iswdigit(*p)) return 0;
  return 1;
}
