// The numbered dump of a wide string list to a file-access stream, or on
// the console without one.
#include "runtime/fileaccess/streams/pfa_print.h"
#include "runtime/memory/xarray/xarray.h"
#include "runtime/platform/console/nt_printf.h"
#include "runtime/platform/string_lists/pro_string_list_io.h"

extern "C" void pro_wstring_list_dump(pro_wstring_list list, struct pfa* stream) {
  if (stream == nullptr) {
    pro_wstring_list_print(list);
    return;
  }
  if (list == nullptr || xar_check_clean_tail(&list) != 0) {
    nt_printf("Bad xarray.\n\n");
    return;
  }
  const int32_t n = xar_count(&list);
  for (int32_t i = 0; i < n; ++i) pfa_fprintf(stream, "%d::%ws\n", i, list[i]);
}
