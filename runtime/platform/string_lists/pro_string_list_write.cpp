// Writing string lists to a portable stream, one item a line; the first
// failed write ends it.
#include "runtime/memory/xarray/xarray.h"
#include "runtime/platform/string_lists/pro_string_list_io.h"

extern "C" PF_Status pro_string_list_write(PF_File_Ptr stream, pro_string_list list) {
  const int32_t n = list == nullptr ? 0 : xar_count(&list);
  for (int32_t i = 0; i < n; ++i) {
    PF_Status status = pfu_fputs(stream, list[i] != nullptr ? list[i] : "");
    if (status == PF_OK) status = pfu_fputc(stream, '\n');
    if (status != PF_OK) return status;
  }
  return PF_OK;
}

extern "C" PF_Status pro_wstring_list_write(PF_File_Ptr stream, pro_wstring_list list) {
  const int32_t n = list == nullptr ? 0 : xar_count(&list);
  for (int32_t i = 0; i < n; ++i) {
    const PF_Status status = pfu_fprintf(stream, "%ws\n", list[i] != nullptr ? list[i] : u"");
    if (status != PF_OK) return status;
  }
  return PF_OK;
}
