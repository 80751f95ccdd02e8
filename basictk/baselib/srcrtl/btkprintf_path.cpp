// The path argument of %pf and %pd, copied with Windows separators: '/' and
// '|' become '\'. The copy stops before a character that would not fit whole
// in 511 bytes.
#include "basictk/baselib/srcrtl/btk_port.h"
#include "basictk/baselib/srcrtl/btkprintf_conv.h"

extern "C" void btk_printf_path_copy(char* destination, const char* path) {
  const int32_t limit = BTK_PRINTF_PATH_BUFFER - 1;
  int32_t taken = 0;
  if (path != nullptr) {
    while (path[taken] != '\0' && taken < limit) {
      char c = path[taken];
      if (c == '/' || c == '|') {
        destination[taken++] = '\\';
        continue;
      }
      int32_t n = btk_port_table.mblen(path + taken, 4);
      if (n <= 0) n = 1;
      if (taken + n > limit) break;
      // A sequence is never taken past the terminator.
      for (int32_t i = 0; i < n && path[taken] != '\0'; i++, taken++) destination[taken] = path[taken];
    }
  }
  destination[taken] = '\0';
}
