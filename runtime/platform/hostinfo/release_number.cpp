// The release number written into a program file, found by its marker.
#include "runtime/fileaccess/pfa.h"
#include "runtime/fileaccess/streams/pfa_open.h"
#include "runtime/platform/hostinfo/pro_host_info.h"
#include "runtime/platform/hostinfo/release_marker.h"
#include "runtime/fileaccess/streams/pfa_open.h"
#include "runtime/fileaccess/streams/pfa_transfer.h"

namespace {

int32_t read_handle(void* context, char* buffer, int32_t n) {
  int32_t count = 0;
  const int32_t status = pfa_read_file(static_cast<pfa*>(context), n, &count, buffer);
  return status == PFA_E_NO_ERROR ? count : 0;
}

}  // namespace

extern "C" double pro_get_release_number(const char* file_name) {
  if (file_name == nullptr) return 0.0;
  pfa* h = nullptr;
  if (pfa_alloc_pro_file(&h) != PFA_E_NO_ERROR) return 0.0;
  double result = 0.0;
  int32_t size = 0;
  if (pfa_parse_to_pro_file(h, file_name) == PFA_E_NO_ERROR && pfa_get_file_size(h, &size) == PFA_E_NO_ERROR &&
      pfa_fopen(h, 0, "rb") == PFA_E_NO_ERROR)
    result = hostinfo::scan_release_number(&read_handle, h, size);
  // A handle whose close failed is freed all the same.
  if (pfa_dispose(&h) != PFA_E_NO_ERROR && pfa_is_valid(h)) pfa_free_pro_file(&h);
  return result;
}
