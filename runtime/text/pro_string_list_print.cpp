// The numbered dump of a string list on the toolkit console.
#include "binding/startup/services/tk_services.h"
#include "runtime/text/pro_format.h"
#include "runtime/text/pro_string_list.h"
#include "runtime/text/pro_string_list_internal.h"

namespace {

// A null list is refused as well: there is nothing to number.
template <typename T>
bool sound(T** list) {
  if (list != nullptr && xar_check_clean_tail(&list) == 0) return true;
  tk_console_printf("Bad xarray.\n\n");
  return false;
}

}  // namespace

extern "C" void pro_string_list_print(pro_string_list list) {
  if (!sound(list)) return;
  const int32_t n = pro_lists::count_of(list);
  for (int32_t i = 0; i < n; ++i) pro_printf("%d::%s\n", i, list[i]);
}

extern "C" void pro_wstring_list_print(pro_wstring_list list) {
  if (!sound(list)) return;
  const int32_t n = pro_lists::count_of(list);
  for (int32_t i = 0; i < n; ++i) pro_printf("%d::%ws\n", i, list[i]);
}
